#pragma once
// Keys of the X server's default layout (the US one) as the toolkit hands them over there: a key
// is named by what it types now, which Shift changes ("=" pressed with Shift comes as "+", and
// its repeats and its release after Shift was let go as "="), and each event carries the key's X
// key code, which its press, its repeats and its release share.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

class UsKeyboard {
public:
    // Plays keys, one word each, to the widget that has the keyboard (or to `target`): "+=" the key
    // of "=" pressed, "*=" its auto-repeat (a press marked as a repeat), "-=" let go; "S" is Shift,
    // "C" Ctrl, "A" Alt, "Ret" Return, "Left" the left arrow, "F1" to "F5" the function keys, any
    // other word the key of that character of the main block ("1", "8", ";", "f"). Each event
    // carries the modifiers held as it comes; a key typed with Ctrl or Alt types no text.
    void Play(const QString& keys, QWidget* target = nullptr)
    {
        for (const QString& word : keys.split(u' ', Qt::SkipEmptyParts)) {
            const QChar how = word.at(0);
            const Key key = KeyNamed(word.mid(1));
            ASSERT_NE(key.code, 0u) << "no key " << word.toStdString();
            if (const Qt::KeyboardModifier modifier = ModifierOf(key.qt); modifier != Qt::NoModifier)
                held_.setFlag(modifier, how != u'-');
            const bool shifted = held_.testFlag(Qt::ShiftModifier) && key.qt != Qt::Key_Shift;
            const int qt = shifted ? key.shiftedQt : key.qt;
            const bool typesText = !(held_ & (Qt::ControlModifier | Qt::AltModifier));
            const QString text = !typesText ? QString() : shifted ? key.shiftedText : key.text;
            QWidget* to = target ? target : QApplication::focusWidget();
            ASSERT_NE(to, nullptr) << "no widget has the keyboard";
            QKeyEvent e(how == u'-' ? QEvent::KeyRelease : QEvent::KeyPress, qt, held_, key.code, 0, 0, text,
                        how == u'*');
            QCoreApplication::sendEvent(to, &e);
            QCoreApplication::processEvents();
        }
    }

private:
    struct Key {
        quint32 code = 0;  // the X key code
        int qt = 0;
        QString text;
        int shiftedQt = 0;
        QString shiftedText;
    };

    static Qt::KeyboardModifier ModifierOf(int qt)
    {
        switch (qt) {
        case Qt::Key_Shift: return Qt::ShiftModifier;
        case Qt::Key_Control: return Qt::ControlModifier;
        case Qt::Key_Alt: return Qt::AltModifier;
        default: return Qt::NoModifier;
        }
    }

    static Key KeyNamed(const QString& name)
    {
        if (name == QLatin1String("S"))
            return {50, Qt::Key_Shift, {}, Qt::Key_Shift, {}};
        if (name == QLatin1String("C"))
            return {37, Qt::Key_Control, {}, Qt::Key_Control, {}};
        if (name == QLatin1String("A"))
            return {64, Qt::Key_Alt, {}, Qt::Key_Alt, {}};
        if (name == QLatin1String("Left"))
            return {113, Qt::Key_Left, {}, Qt::Key_Left, {}};
        // Letters.
        static const struct {
            char letter;
            quint32 code;
        } letters[] = {{'f', 41}, {'h', 43}};
        for (const auto& l : letters)
            if (name == QLatin1String(&l.letter, 1)) {
                const QChar c = QLatin1Char(l.letter);
                return {l.code, Qt::Key_A + (l.letter - 'a'), QString(c), Qt::Key_A + (l.letter - 'a'), QString(c.toUpper())};
            }
        if (name == QLatin1String("Ret"))
            return {36, Qt::Key_Return, QStringLiteral("\r"), Qt::Key_Return, QStringLiteral("\r")};
        if (name.size() == 2 && name.at(0) == u'F' && name.at(1) >= u'1' && name.at(1) <= u'5') {
            const int n = name.at(1).digitValue();
            return {quint32(66 + n), Qt::Key_F1 + n - 1, {}, Qt::Key_F1 + n - 1, {}};
        }
        // The main block: the key's X key code, what it types, and what it types with Shift.
        static const struct {
            char plain;
            quint32 code;
            int shiftedQt;
            char shifted;
        } keys[] = {
            {'1', 10, Qt::Key_Exclam, '!'},      {'2', 11, Qt::Key_At, '@'},
            {'3', 12, Qt::Key_NumberSign, '#'},  {'4', 13, Qt::Key_Dollar, '$'},
            {'5', 14, Qt::Key_Percent, '%'},     {'6', 15, Qt::Key_AsciiCircum, '^'},
            {'7', 16, Qt::Key_Ampersand, '&'},   {'8', 17, Qt::Key_Asterisk, '*'},
            {'9', 18, Qt::Key_ParenLeft, '('},   {'0', 19, Qt::Key_ParenRight, ')'},
            {'-', 20, Qt::Key_Underscore, '_'},  {'=', 21, Qt::Key_Plus, '+'},
            {';', 47, Qt::Key_Colon, ':'},
        };
        if (name.size() != 1)
            return {};
        for (const auto& k : keys)
            if (name.at(0) == QLatin1Char(k.plain))
                return {k.code, int(QChar(k.plain).unicode()), QString(QLatin1Char(k.plain)), k.shiftedQt,
                        QString(QLatin1Char(k.shifted))};
        return {};
    }

    Qt::KeyboardModifiers held_;
};
