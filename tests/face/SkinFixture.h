#pragma once
// The skin tests: the real default window loaded once per test, skins applied through the face
// engine's ApplyFaceSkin, and skin picture folders written into the test's program folder.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include "face/FaceWindowFixture.h"
#include "face/engine/ButtonStyles.h"
#include "face/engine/FaceButton.h"
#include "face/engine/SkinPictures.h"
#include "face/skins/FaceSkins.h"

class SkinFixture : public FaceWindowFixture {
protected:
    void SetUp() override
    {
        FaceWindowFixture::SetUp();
        WriteSettings();
        w = &LoadSkinned();
    }

    // Applies a skin as the face engine does (the records, then the keypad of the mode).
    static void Apply(int16_t skin) { ApplyFaceSkin(skin); }

    static FaceButton& Panel(int16_t panel) { return PanelBack[size_t(panel)]; }
    static FaceButton& Key(int16_t panel, int key) { return PanelKeys[size_t(panel)][size_t(key)]; }

    // The folder of a skin's pictures for the current size (SkinSizeName).
    QString SkinFolder(int16_t skin) const
    {
        return folders->program.path() + QStringLiteral("/Skins/Style%1/").arg(skin) + SkinSizeName + u'/';
    }
    // Writes a JPEG picture of one colour into the skin folder.
    void WritePicture(int16_t skin, const QString& file, int width = 40, int height = 30,
                      QColor colour = QColor(200, 60, 40)) const
    {
        QDir().mkpath(SkinFolder(skin));
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(SkinFolder(skin) + file, "JPG")) << file.toStdString();
    }
    void WriteBytes(int16_t skin, const QString& file, const QByteArray& bytes) const
    {
        QDir().mkpath(SkinFolder(skin));
        QFile f(SkinFolder(skin) + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    N_ZolveCalc* w = nullptr;
};

// Every field a skin writes, and the state fields it must keep, of two records.
inline void ExpectSameLook(const FaceButton& a, const FaceButton& b, const std::string& what)
{
    EXPECT_EQ(a.Control, b.Control) << what;
    EXPECT_EQ(a.Caption, b.Caption) << what;
    EXPECT_EQ(a.FontSize, b.FontSize) << what;
    EXPECT_EQ(a.Align, b.Align) << what;
    EXPECT_EQ(a.ForeColor, b.ForeColor) << what;
    EXPECT_EQ(a.ShadowColor, b.ShadowColor) << what;
    EXPECT_EQ(a.FaceColor, b.FaceColor) << what;
    EXPECT_EQ(a.GradientStyle, b.GradientStyle) << what;
    EXPECT_EQ(a.GradientOffset, b.GradientOffset) << what;
    EXPECT_EQ(a.BevelWidth, b.BevelWidth) << what;
    EXPECT_EQ(a.FontName, b.FontName) << what;
    EXPECT_EQ(a.FontBold, b.FontBold) << what;
    EXPECT_EQ(a.FontItalic, b.FontItalic) << what;
    EXPECT_EQ(a.BevelColor1, b.BevelColor1) << what;
    EXPECT_EQ(a.BevelColor2, b.BevelColor2) << what;
    EXPECT_EQ(a.HasSkinPicture, b.HasSkinPicture) << what;
    EXPECT_EQ(a.Indent, b.Indent) << what;
    EXPECT_EQ(a.Transparent, b.Transparent) << what;
    EXPECT_EQ(a.IconMode, b.IconMode) << what;
}
