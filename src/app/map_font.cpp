#include "app/map_font.h"

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

namespace cartovane {

QStringList carriedMapFontFiles() {
  return {QStringLiteral(":/cartovane/fonts/DejaVuSans.ttf"),
          QStringLiteral(":/cartovane/fonts/DejaVuSans-Bold.ttf")};
}

FontRegistration registerFontFiles(const QStringList& files) {
  // A face registered before Qt has read the system's fonts loses to a system face of the
  // same family and style when it reads them; read after, it takes that face's place.
  QFontDatabase::families();
  FontRegistration result;
  for (const QString& file : files) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
      result.family.clear();
      result.problem = file + (QFile::exists(file) ? QStringLiteral(": not a font Qt can read")
                                                   : QStringLiteral(": no such file"));
      return result;
    }
    if (result.family.isEmpty()) result.family = families.first();
  }
  return result;
}

const FontRegistration& registerMapFont() {
  static const FontRegistration registered = [] {
    FontRegistration r = registerFontFiles(carriedMapFontFiles());
    if (!r.problem.isEmpty()) {
      const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
      std::fprintf(stderr, "%s: cannot load the map's font, %s; the map is drawn in the system's sans-serif\n",
                   qUtf8Printable(program), qUtf8Printable(r.problem));
    }
    return r;
  }();
  return registered;
}

QFont mapFont() {
  const QString& family = registerMapFont().family;
  QFont font(family.isEmpty() ? QStringLiteral("DejaVu Sans") : family);
  font.setStyleHint(QFont::SansSerif);
  // The font configuration would otherwise pick the hinting and, on a screen it knows to
  // be striped, coloured edges; both change every label's pixels. Light hinting is what
  // Debian's configuration gives this face at the sizes the map uses.
  font.setHintingPreference(QFont::PreferVerticalHinting);
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  return font;
}

}  // namespace cartovane
