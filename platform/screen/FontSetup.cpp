#include "FontSetup.h"

#include <QFontDatabase>
#include <QStandardPaths>

namespace siloma {

bool registerTahoma()
{
    if (QFontDatabase::hasFamily(TahomaFamily))
        return true;
    // The generic data locations are $XDG_DATA_DIRS, by default /usr/local/share and /usr/share.
    const QStringList candidates = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                             QStringLiteral("wine/fonts/tahoma.ttf"));
    for (const QString& file : candidates) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(TahomaFamily))
            return true;
    }
    return QFontDatabase::hasFamily(TahomaFamily);
}

} // namespace siloma
