#include "FontTables.h"

#include <QFile>
#include <QtEndian>

#include <cstdint>

namespace siloma {

namespace {

struct TableSpan {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// size bytes at offset of file, or nothing when the file has fewer.
std::optional<QByteArray> readAt(QFile& file, qint64 offset, qint64 size)
{
    if (offset < 0 || offset > file.size() - size || !file.seek(offset))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

std::uint16_t u16(const QByteArray& bytes, int at)
{
    return qFromBigEndian<std::uint16_t>(bytes.constData() + at);
}

std::uint32_t u32(const QByteArray& bytes, int at)
{
    return qFromBigEndian<std::uint32_t>(bytes.constData() + at);
}

} // namespace

std::optional<FontUnits> fontUnitsOfFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The offset table: the version (TrueType outlines, "true", or CFF's "OTTO"),
    // then the number of tables; a record of 16 bytes each follows.
    const std::optional<QByteArray> header = readAt(file, 0, 12);
    if (!header)
        return std::nullopt;
    const std::uint32_t version = u32(*header, 0);
    if (version != 0x00010000 && version != 0x74727565 && version != 0x4F54544F)
        return std::nullopt;
    const int tableCount = u16(*header, 4);
    const std::optional<QByteArray> records = readAt(file, 12, 16LL * tableCount);
    if (!records)
        return std::nullopt;
    std::optional<TableSpan> os2, head;
    for (int i = 0; i < tableCount; ++i) {
        const QByteArray tag = records->mid(16 * i, 4);
        const TableSpan span{u32(*records, 16 * i + 8), u32(*records, 16 * i + 12)};
        if (tag == "OS/2")
            os2 = span;
        else if (tag == "head")
            head = span;
    }
    // usWinAscent and usWinDescent sit at bytes 74 and 76 of OS/2, unitsPerEm at 18 of head.
    if (!os2 || !head || os2->length < 78 || head->length < 20)
        return std::nullopt;
    const std::optional<QByteArray> winMetrics = readAt(file, qint64{os2->offset} + 74, 4);
    const std::optional<QByteArray> unitsPerEm = readAt(file, qint64{head->offset} + 18, 2);
    if (!winMetrics || !unitsPerEm || u16(*unitsPerEm, 0) == 0)
        return std::nullopt;
    return FontUnits{u16(*winMetrics, 0), u16(*winMetrics, 2), u16(*unitsPerEm, 0)};
}

} // namespace siloma
