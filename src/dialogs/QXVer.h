#pragma once
// The about box: a calculator picture, the program's title and version, the credit and contact
// lines, and the tags of the command-line switches GUEST, BETA and ADVANCED in force. Its OK key
// closes it; it changes nothing.
#include <QString>
#include <cstdint>

#include "editing/DialogButtons.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Timer.h"

class QXVer : public platform::Form {
public:
    QXVer();

    platform::Frame FraVer{this, QStringLiteral("FraVer")};
    platform::Image QXIcon{&FraVer, QStringLiteral("QXIcon")};
    // 0 the title, 1 the version, 2 the credit line, 3 the switch tags, 5 the contact address.
    platform::ControlArray<platform::Label> LblVer{&FraVer, QStringLiteral("LblVer"), {0, 1, 2, 3, 5}};
    platform::ControlArray<platform::Line> F0_Line{&FraVer, QStringLiteral("F0_Line"), 0, 5};
    platform::PictureBox ImgOK{&FraVer, QStringLiteral("ImgOK")};
    platform::Timer Timer1{this, QStringLiteral("Timer1")};

    OkKey OkButton;

    // Lays the box out for the face in use and sets the title, version and tag captions.
    void QXVer_Resize();
    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();
};

extern platform::FormRef<QXVer> QXVerForm;

// The tags of the switches in force: "[Guest]", "[ベータ版]", "[Advanced]" (each for a value of 1).
QString SwitchTags();
