#include <gtest/gtest.h>

#include <QColorSpace>
#include <QOpenGLFunctions_2_1>

#include <memory>
#include <vector>

#include "canvas/QKOpenGL/QKOpenGLFunctions.h"
#include "canvas/QKOpenGL/QKOpenGLTextureObj.h"
#include "platform/Log.h"
#include "tests/canvas/gl/GLTestSupport.h"

namespace {

struct TextureContent {
    int width = 0;
    int height = 0;
    std::vector<quint32> words; // row 0 first, as GL holds them
};

TextureContent readTexture(uint32_t name)
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    TextureContent c;
    gl->glBindTexture(GL_TEXTURE_2D, name);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &c.width);
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &c.height);
    c.words.resize(size_t(c.width) * size_t(c.height));
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, c.words.data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    return c;
}

} // namespace

TEST(GLContext, CanvasFormatGivesCompatibilityContext)
{
    GL_TEST_REQUIRE_CONTEXT();
    gltest::OffscreenContext context;
    const QSurfaceFormat format = QOpenGLContext::currentContext()->format();
    EXPECT_GE(format.version(), qMakePair(2, 1));
    // A 3.2+ core profile would lack the fixed-function calls the canvas draws with.
    EXPECT_NE(format.profile(), QSurfaceFormat::CoreProfile);
    EXPECT_NE(QKCurrentGLFunctions(), nullptr);
}

TEST(Texture, ExactSizeBottomRowFirstPremultipliedBGRA)
{
    GL_TEST_REQUIRE_CONTEXT();
    gltest::OffscreenContext context;
    // 3 x 2: top row red, bottom row half-transparent green.
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int x = 0; x < 3; ++x) {
        image.setPixel(x, 0, qRgba(255, 0, 0, 255));
        image.setPixel(x, 1, qRgba(0, 200, 0, 128));
    }
    QKOpenGLTextureObj texture(image);
    ASSERT_NE(texture.textureID(), 0u);
    const TextureContent c = readTexture(texture.textureID());
    ASSERT_EQ(c.width, 3);
    ASSERT_EQ(c.height, 2);
    // Row 0 is the picture's bottom row, premultiplied: 200 * 128 / 255 = 100.
    const QRgb bottom = c.words[0];
    EXPECT_EQ(qAlpha(bottom), 128);
    EXPECT_NEAR(qGreen(bottom), 100, 1);
    EXPECT_EQ(qRed(bottom), 0);
    EXPECT_EQ(c.words[3], qRgba(255, 0, 0, 255));
}

TEST(Texture, UpdateTakesNewSizeUnderSameName)
{
    GL_TEST_REQUIRE_CONTEXT();
    gltest::OffscreenContext context;
    QKOpenGLTextureObj texture(gltest::solidImage(100, 100, Qt::blue));
    const uint32_t name = texture.textureID();
    ASSERT_NE(name, 0u);

    texture.updateSubImage(gltest::solidImage(40, 60, Qt::yellow));
    EXPECT_EQ(texture.textureID(), name);
    const TextureContent c = readTexture(name);
    EXPECT_EQ(c.width, 40);
    EXPECT_EQ(c.height, 60);
    EXPECT_EQ(c.words.front(), qRgba(255, 255, 0, 255));
    EXPECT_EQ(c.words.back(), qRgba(255, 255, 0, 255));
}

TEST(Texture, MissingImageIsLoggedAndChangesNothing)
{
    GL_TEST_REQUIRE_CONTEXT();
    gltest::OffscreenContext context;
    platform::LogCapture log;

    QKOpenGLTextureObj none{QImage()};
    EXPECT_EQ(none.textureID(), 0u);
    EXPECT_TRUE(log.contains("No image"));

    QKOpenGLTextureObj texture(gltest::solidImage(5, 4, Qt::red));
    const uint32_t name = texture.textureID();
    log.clear();
    texture.updateSubImage(QImage());
    EXPECT_TRUE(log.contains("No image"));
    EXPECT_EQ(texture.textureID(), name);
    const TextureContent c = readTexture(name);
    EXPECT_EQ(c.width, 5);
    EXPECT_EQ(c.height, 4);
    EXPECT_EQ(c.words.front(), qRgba(255, 0, 0, 255));

    // An object made without a texture gets one from its first real picture.
    none.updateSubImage(gltest::solidImage(2, 2, Qt::green));
    EXPECT_NE(none.textureID(), 0u);
}

TEST(Texture, ImageTaggedWithAnotherColourSpaceIsConvertedToSRGB)
{
    GL_TEST_REQUIRE_CONTEXT();
    gltest::OffscreenContext context;
    QImage image = gltest::solidImage(2, 2, QColor(200, 100, 50));
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QKOpenGLTextureObj texture(image);
    const QRgb word = readTexture(texture.textureID()).words.front();
    // Display P3's red is more saturated than sRGB's: it reads redder, less green.
    EXPECT_GT(qRed(word), 200);
    EXPECT_LT(qGreen(word), 100);
}

// A texture dropped while no context of its share group is current, after the
// context it was made in is gone, is deleted once the group is current again
// rather than kept for the life of the process.
TEST(Texture, FreedWithNoContextCurrentGoesWhenItsGroupIsNextCurrent)
{
    GL_TEST_REQUIRE_CONTEXT();
    auto made = std::make_unique<gltest::OffscreenContext>();
    gltest::OffscreenContext sibling(made->context());
    ASSERT_TRUE(sibling.isValid());
    ASSERT_TRUE(made->makeCurrent());
    auto texture = std::make_unique<QKOpenGLTextureObj>(gltest::solidImage(8, 8, Qt::red));
    const uint32_t name = texture->textureID();
    ASSERT_NE(name, 0u);
    made.reset();
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);

    texture.reset();
    ASSERT_TRUE(sibling.makeCurrent());
    QKOpenGLTextureObj::deletePendingTextures();
    EXPECT_FALSE(QKCurrentGLFunctions()->glIsTexture(name));
    EXPECT_EQ(QKOpenGLTextureObj::pendingTextureCount(), 0);
}

// An update made where the texture's name means nothing (a context of another
// share group: the canvas's context was made anew) makes a texture of its
// own there instead of writing into whatever that group holds under the name.
TEST(Texture, UpdateInAnotherShareGroupLeavesThatGroupsTexturesAlone)
{
    GL_TEST_REQUIRE_CONTEXT();
    auto old = std::make_unique<gltest::OffscreenContext>();
    QKOpenGLTextureObj texture(gltest::solidImage(4, 4, Qt::red));
    const uint32_t oldName = texture.textureID();
    ASSERT_NE(oldName, 0u);

    gltest::OffscreenContext fresh;
    ASSERT_TRUE(fresh.isValid());
    // The new group's own textures, up to one under the old texture's name.
    std::vector<std::unique_ptr<QKOpenGLTextureObj>> own;
    while (own.size() < 16 && (own.empty() || own.back()->textureID() != oldName))
        own.push_back(std::make_unique<QKOpenGLTextureObj>(gltest::solidImage(2, 2, Qt::green)));
    ASSERT_EQ(own.back()->textureID(), oldName) << "names are not handed out from 1 in each group";

    texture.updateSubImage(gltest::solidImage(3, 5, Qt::blue));
    EXPECT_NE(texture.textureID(), 0u);
    const TextureContent mine = readTexture(texture.textureID());
    EXPECT_EQ(mine.width, 3);
    EXPECT_EQ(mine.height, 5);
    EXPECT_EQ(mine.words.front(), qRgba(0, 0, 255, 255));
    for (const auto& other : own) {
        const TextureContent c = readTexture(other->textureID());
        EXPECT_EQ(c.width, 2);
        EXPECT_EQ(c.words.front(), qRgba(0, 255, 0, 255));
    }
    // The old group's name is given back when that group is current.
    ASSERT_TRUE(old->makeCurrent());
    QKOpenGLTextureObj::deletePendingTextures();
    EXPECT_FALSE(QKCurrentGLFunctions()->glIsTexture(oldName));
    EXPECT_EQ(QKOpenGLTextureObj::pendingTextureCount(), 0);
    ASSERT_TRUE(fresh.makeCurrent());
}
