/*
 * Carries a paragraph's alignment into and out of a keyed archive. Both archived class names share
 * one decoder, and encoding uses the mutable name, so a style written here is read back by the
 * same code.
 */
#include "model/TextParagraphStyle.h"

namespace {
const QString kAlignmentKey = QStringLiteral("NSAlignment");
}

void TextParagraphStyle::registerArchiveClass()
{
    // The static's initialiser runs once, even when first calls race, so later calls register
    // nothing.
    static const bool registered = [] {
        auto decoder = [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> {
            return initWithCoder(coder);
        };
        platform::KeyedArchiveRegistry::registerClass(QStringLiteral("NSParagraphStyle"), decoder);
        platform::KeyedArchiveRegistry::registerClass(QStringLiteral("NSMutableParagraphStyle"),
                                                      {QStringLiteral("NSParagraphStyle")}, decoder);
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<TextParagraphStyle> TextParagraphStyle::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto style = std::make_shared<TextParagraphStyle>();
    // A missing key leaves Natural, which is how a Natural style survives the round trip.
    if (coder.containsValueForKey(kAlignmentKey)) {
        // Kept at 64 bits until the range check: 4294967298 cut to 32 bits would pass as 2,
        // Center.
        const qint64 value = coder.decodeIntegerForKey(kAlignmentKey);
        if (coder.failed())
            return nullptr;
        // A number the text system does not define reads as the default.
        if (value >= Left && value <= Natural)
            style->m_alignment = Alignment(value);
    }
    return style;
}

QString TextParagraphStyle::archiveClassName() const
{
    return QStringLiteral("NSMutableParagraphStyle");
}

QStringList TextParagraphStyle::archiveClassChain() const
{
    // Most derived first; the first entry must match archiveClassName().
    return {QStringLiteral("NSMutableParagraphStyle"), QStringLiteral("NSParagraphStyle"), QStringLiteral("NSObject")};
}

void TextParagraphStyle::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    // The text system leaves the default out.
    if (m_alignment != Natural)
        coder.encodeInteger_forKey(m_alignment, kAlignmentKey);
}
