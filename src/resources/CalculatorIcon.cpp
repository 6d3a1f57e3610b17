#include "resources/CalculatorIcon.h"

#include <QPainter>

namespace resources {

platform::Bitmap CalculatorIconPicture()
{
    constexpr int kSize = 32;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The case: a dark body with a lighter rim on its top and left edges.
    p.fillRect(5, 1, 22, 30, QColor(0x30, 0x30, 0x38));
    p.fillRect(5, 1, 22, 1, QColor(0x90, 0x90, 0x98));
    p.fillRect(5, 1, 1, 30, QColor(0x90, 0x90, 0x98));
    // The display with a few digits.
    p.fillRect(8, 4, 16, 6, QColor(0xA8, 0xD8, 0x90));
    p.fillRect(15, 6, 2, 3, QColor(0x20, 0x30, 0x20));
    p.fillRect(18, 6, 2, 3, QColor(0x20, 0x30, 0x20));
    p.fillRect(21, 6, 2, 3, QColor(0x20, 0x30, 0x20));
    // Four rows of four keys; the right column holds the operator keys, the last key is "=".
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int x = 8 + col * 4;
            const int y = 13 + row * 4;
            QColor key = col == 3 ? QColor(0xE0, 0x90, 0x30) : QColor(0xE8, 0xE8, 0xE8);
            if (row == 3 && col == 3)
                key = QColor(0xD0, 0x40, 0x40);
            p.fillRect(x, y, 3, 3, key);
        }
    }
    p.end();
    return platform::Bitmap(image);
}

}  // namespace resources
