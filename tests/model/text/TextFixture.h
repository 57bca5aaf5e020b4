/*
 * Builds attributed texts and ready-to-draw elements for the text tests and measures what they
 * paint. A test lists its runs as Part values, joins them with attributed and can pass the outcome
 * to drawableText; fontOfRun and inkBounds then read results back. Tests run on TextTest, which
 * registers both archive classes before the first of them, since unarchiving looks classes up by
 * name.
 */
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <tuple>
#include <vector>

#include "model/QKSystemText.h"
#include "model/QKText.h"

namespace texttest {

struct Part {
    QString text;
    QString font;
    double size;
    platform::Color color = platform::Color::deviceRGB(0, 0, 0);
};

// Attributed text with one run per part.
inline platform::AttributedString attributed(const std::vector<Part>& parts)
{
    platform::AttributedString t;
    for (const Part& p : parts) {
        t.string += p.text;
        platform::ArchiveDictionary d;
        d.insert(QKText::kFontAttribute, platform::ArchiveValue::font(platform::Font{p.font, p.size, 0}));
        d.insert(QKText::kColorAttribute, platform::ArchiveValue::color(p.color));
        // Both the string and the run length come from p.text, so the lengths add up to the whole
        // string, counted in UTF-16 units as QString does.
        t.runs.push_back({p.text.size(), d});
    }
    return t;
}

inline platform::Font fontOfRun(const platform::AttributedString& t, size_t run)
{
    return t.runs.at(run).attributes.value(QKText::kFontAttribute).toFont();
}

// A text that is not being edited, ready to draw.
inline std::shared_ptr<QKText> drawableText(const platform::Rect& rect, const platform::AttributedString& text,
                                            double scaling = 1)
{
    auto t = QKText::initTextMgr(rect);
    t->setTextStorage(text);
    t->setImageScaling(scaling);
    t->setBEditingText(false);
    // initTextMgr sets a black shadow, whose ink would widen the box that inkBounds measures.
    t->setTextShadowColor(std::nullopt);
    return t;
}

// The bounding box (image coordinates, y down) of the pixels whose alpha
// exceeds `threshold`; null when there are none.
inline QRect inkBounds(const QImage& image, int threshold = 0)
{
    QRect box;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        // Reading a row as QRgb needs 32 bits per pixel, which the conversion above ensures.
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) > threshold)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QKText::registerArchiveClass();
        QKSystemText::registerArchiveClass();
    }
};

} // namespace texttest
