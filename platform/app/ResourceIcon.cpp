/*
 * Builds the icon from the program's own resource, one pixmap per size, on Windows; elsewhere it
 * stays empty.
 */
#include "ResourceIcon.h"

#ifdef _WIN32
#include <QImage>
#include <QPixmap>

#include <windows.h>
#endif

namespace siloma {

QIcon programResourceIcon()
{
    QIcon icon;
#ifdef _WIN32
    // The sizes that siloma.ico holds: each is loaded as drawn, none resized.
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        const auto handle = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, size,
                                                            size, LR_DEFAULTCOLOR));
        if (handle == nullptr)
            continue;
        // The image has its own copy of the pixels, so the handle can go at once.
        const QImage image = QImage::fromHICON(handle);
        ::DestroyIcon(handle);
        // A failed conversion has width 0 and is left out.
        if (image.width() == size)
            icon.addPixmap(QPixmap::fromImage(image));
    }
#endif
    return icon;
}

} // namespace siloma
