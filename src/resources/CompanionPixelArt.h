#pragma once
// Small pixel-drawing helpers of the companion's pictures: patterns written as rows of text,
// two tiny fonts (5 x 7 and 3 x 5) and the bevelled key.
#include <QColor>
#include <QImage>
#include <QString>
#include <initializer_list>

#include "resources/CompanionFaceLayout.h"

namespace resources::pixelart {

// Sets the pixels marked '#' of the pattern (rows top to bottom) with its top-left corner at
// (x, y); '.' pixels get `fill` when it is valid; other characters are left alone.
void PutPattern(QImage& image, int x, int y, std::initializer_list<const char*> rows,
                QColor ink, QColor fill = QColor());

// Writes text in the 5 x 7 font (digits, capital letters, '?'), 6 pixels per character.
void PutText5x7(QImage& image, int x, int y, const QString& text, QColor ink);
int TextWidth5x7(const QString& text);
// Writes text in the 3 x 5 font (A, C, F, O, P), 4 pixels per character.
void PutText3x5(QImage& image, int x, int y, const QString& text, QColor ink);
int TextWidth3x5(const QString& text);

// A key: its face filled, row 0 and column 0 light, the last row and column dark, and an inner
// ring of a lighter and a darker shade of the face. Pressing swaps the two sides.
void DrawBevelKey(QImage& image, const FaceRect& rect, QColor face);

// Fills a rectangle.
void FillRect(QImage& image, int x, int y, int width, int height, QColor colour);

}  // namespace resources::pixelart
