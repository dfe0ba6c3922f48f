#include "FontSetup.h"

#include <QFontDatabase>
#include <QStandardPaths>

#if !defined(Q_OS_WIN)
#include <fontconfig/fontconfig.h>
#endif

namespace siloma {

namespace {

QString registeredFile;

#if !defined(Q_OS_WIN)
// Whether fontconfig lists a font of family (its system fonts and the ones the
// application added), compared as fontconfig compares families: ignoring case
// and blanks. It asks for that one family: QFontDatabase::hasFamily would load
// Qt's whole font database here, and registering a font afterwards throws that
// away, so the first text would load it a second time.
bool fontconfigKnows(const QString& family)
{
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool known = false;
    if (pattern != nullptr && objects != nullptr
        && FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()))) {
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            known = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        FcPatternDestroy(pattern);
    return known;
}
#endif

bool familyAvailable(const QString& family)
{
#if defined(Q_OS_WIN)
    // Windows lists families only, without loading them: the first text pays the same.
    return QFontDatabase::hasFamily(family);
#else
    return fontconfigKnows(family);
#endif
}

} // namespace

bool registerTahoma()
{
    if (familyAvailable(TahomaFamily))
        return true;
    // The generic data locations are $XDG_DATA_DIRS, by default /usr/local/share and /usr/share.
    const QStringList candidates = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                             QStringLiteral("wine/fonts/tahoma.ttf"));
    for (const QString& file : candidates) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(TahomaFamily)) {
            registeredFile = file;
            return true;
        }
    }
    return familyAvailable(TahomaFamily);
}

QString registeredTahomaFile()
{
    return registeredFile;
}

} // namespace siloma
