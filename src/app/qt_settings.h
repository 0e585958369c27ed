#pragma once

#include <QSettings>
#include <QString>

#include "editor/services.h"

namespace cartovane {

// The per-user store on QSettings, organisation and application "Cartovane"; sections
// are QSettings groups. The second constructor keeps the values in one INI file instead.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  explicit QtSettingsStore(const QString& iniFile);

  std::string get(const std::string& section, const std::string& key,
                  const std::string& fallback) const override;
  void set(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  mutable QSettings settings_;
};

}  // namespace cartovane
