#pragma once
// A panel on a small form for the panel and keypad layouts: a frame with 31 image keys (and an
// angle frame inside it), bound to a panel record and a key array as the skins bind them.
#include <cmath>
#include <memory>

#include "face/FaceFixture.h"
#include "face/engine/FaceButton.h"
#include "face/layout/PanelLayouts.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/PictureBox.h"

class LayoutPanelForm : public platform::Form {
public:
    LayoutPanelForm() : Form(QStringLiteral("LayoutPanelForm")) { Move(0, 0, 1200 * 15, 900 * 15); }
    platform::PictureBox Frame{this, QStringLiteral("Frame")};
    platform::ControlArray<platform::Image> Keys{&Frame, QStringLiteral("Keys"), 0, 30};
    platform::PictureBox Angle{&Frame, QStringLiteral("Angle")};
};

class LayoutPanelFixture : public FaceFixture {
protected:
    void SetUp() override
    {
        FaceFixture::SetUp();
        form = std::make_unique<LayoutPanelForm>();
        panel.Control = &form->Frame;
        angle.Control = &form->Angle;
        for (int i = 0; i <= 30; ++i) {
            // The face's keys stretch their painted picture over their size.
            form->Keys[i].SetStretch(true);
            keys[i].Control = &form->Keys[i];
        }
    }
    void TearDown() override
    {
        form.reset();
        FaceFixture::TearDown();
    }
    // Sizes the panel's frame without laying it out (the frame has no Resize handler here).
    void SizeFrame(double width, double height) { form->Frame.Move(0, 0, width, height); }

    platform::Image& Key(int i) { return form->Keys[i]; }

    // A place in units of the column list (u) and of the row list (v).
    struct Place {
        int key;
        double left, width, top, height;
    };
    void ExpectPlaces(std::initializer_list<Place> places, double u, double v)
    {
        for (const Place& p : places) {
            const platform::Image& k = Key(p.key);
            EXPECT_NEAR(k.Left(), p.left * u, 1e-6) << "key " << p.key << " Left";
            EXPECT_NEAR(k.Width(), p.width * u, 1e-6) << "key " << p.key << " Width";
            EXPECT_NEAR(k.Top(), p.top * v, 1e-6) << "key " << p.key << " Top";
            EXPECT_NEAR(k.Height(), p.height * v, 1e-6) << "key " << p.key << " Height";
        }
    }
    // A place in twips.
    struct Twips {
        int key;
        double left, top, width, height;
    };
    void ExpectTwips(std::initializer_list<Twips> places)
    {
        for (const Twips& p : places) {
            const platform::Image& k = Key(p.key);
            EXPECT_NEAR(k.Left(), p.left, 1e-6) << "key " << p.key << " Left";
            EXPECT_NEAR(k.Top(), p.top, 1e-6) << "key " << p.key << " Top";
            EXPECT_NEAR(k.Width(), p.width, 1e-6) << "key " << p.key << " Width";
            EXPECT_NEAR(k.Height(), p.height, 1e-6) << "key " << p.key << " Height";
        }
    }
    struct Font {
        int key;
        int32_t size;
    };
    void ExpectFonts(std::initializer_list<Font> fonts)
    {
        for (const Font& f : fonts)
            EXPECT_EQ(keys[f.key].FontSize, f.size) << "key " << f.key;
    }

    std::unique_ptr<LayoutPanelForm> form;
    FaceButton panel;
    FaceButton angle;
    PanelKeyArray keys;
};
