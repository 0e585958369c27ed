#include "app/qt_settings.h"

#include <QStringList>
#include <QVariant>

#include "app/app_info.h"

namespace cartovane {

namespace {

QString keyPath(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::UserScope, QString::fromLatin1(kApplicationName),
                QString::fromLatin1(kApplicationName)) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile) : settings_(iniFile, QSettings::IniFormat) {}

std::string QtSettingsStore::get(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  const QVariant value = settings_.value(keyPath(section, key));
  if (!value.isValid()) return fallback;
  // An INI value written by hand as 255,128,0 (without quotes) reads back as a list; the
  // callers expect the text as it stands.
  if (value.typeId() == QMetaType::QStringList)
    return value.toStringList().join(QLatin1Char(',')).toStdString();
  return value.toString().toStdString();
}

void QtSettingsStore::set(const std::string& section, const std::string& key,
                          const std::string& value) {
  settings_.setValue(keyPath(section, key), QString::fromStdString(value));
  settings_.sync();
}

}  // namespace cartovane
