// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// iconexport ICON.xpm OUT32.png OUT48.png OUT.ico
//
// Turns a game's 32 x 32 window icon into the files a desktop wants: PNG pictures for the hicolor theme
// at 32 x 32 and, scaled by whole pixels, 48 x 48, and a Windows icon file holding both sizes for the
// program file. Run at build time, so the installed icons are the very picture of the window's icon.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdio>

namespace
{
void appendWord(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void appendDword(QByteArray &out, quint32 value)
{
    appendWord(out, quint16(value & 0xFFFF));
    appendWord(out, quint16(value >> 16));
}

// One image of an icon file: a BITMAPINFOHEADER with twice the height (colour rows, then mask rows),
// 32-bit BGRA colour rows from the bottom up, and the 1-bit AND mask, set where the picture is clear.
QByteArray iconImage(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int maskStride = ((width + 31) / 32) * 4;

    QByteArray out;
    appendDword(out, 40);
    appendDword(out, quint32(width));
    appendDword(out, quint32(height * 2));
    appendWord(out, 1);
    appendWord(out, 32);
    appendDword(out, 0); // uncompressed
    appendDword(out, quint32(width * height * 4 + maskStride * height));
    appendDword(out, 0);
    appendDword(out, 0);
    appendDword(out, 0);
    appendDword(out, 0);

    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out.append(char(qBlue(pixel)));
            out.append(char(qGreen(pixel)));
            out.append(char(qRed(pixel)));
            out.append(char(qAlpha(pixel)));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

// An icon file: its directory of entries, then the images one after the other.
QByteArray iconFile(const QList<QImage> &pictures)
{
    constexpr int headerSize = 6;
    constexpr int entrySize = 16;
    QList<QByteArray> images;
    for (const QImage &picture : pictures)
        images.append(iconImage(picture));

    QByteArray out;
    appendWord(out, 0);
    appendWord(out, 1); // an icon, not a cursor
    appendWord(out, quint16(images.size()));
    quint32 offset = quint32(headerSize + entrySize * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        out.append(char(pictures[i].width() & 0xFF)); // 0 stands for 256
        out.append(char(pictures[i].height() & 0xFF));
        out.append(char(0)); // no palette
        out.append(char(0));
        appendWord(out, 1);
        appendWord(out, 32);
        appendDword(out, quint32(images[i].size()));
        appendDword(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images)
        out.append(image);
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fputs("usage: iconexport ICON.xpm OUT32.png OUT48.png OUT.ico\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QImage picture = QImage(source, "XPM").convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull() || picture.size() != QSize(32, 32)) {
        std::fprintf(stderr, "iconexport: %s is no 32 x 32 XPM picture\n", argv[1]);
        return 1;
    }
    // Nearest neighbour keeps the icon's hard pixel edges and its few colours.
    const QImage large = picture.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation);

    if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG") || !large.save(QString::fromLocal8Bit(argv[3]), "PNG")
        || !writeFile(QString::fromLocal8Bit(argv[4]), iconFile({picture, large}))) {
        std::fprintf(stderr, "iconexport: cannot write the icons of %s\n", argv[1]);
        return 1;
    }
    return 0;
}
