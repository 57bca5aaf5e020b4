#pragma once

#include "platform/KeyedArchive.h"

#include <memory>

// The paragraph attribute of attributed text ("NSParagraphStyle" under the
// key "NSParagraphStyle" of a run). Only the alignment is read; the other
// settings of the original text system are left at their defaults, and an
// archive that lacks a setting reads as that default.
class TextParagraphStyle : public platform::Codable {
public:
    // The archived alignment numbers.
    enum Alignment : int { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

    TextParagraphStyle() = default;
    explicit TextParagraphStyle(Alignment alignment) : m_alignment(alignment) {}

    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment) { m_alignment = alignment; }

    // Registers "NSParagraphStyle" and "NSMutableParagraphStyle" (idempotent).
    static void registerArchiveClass();
    static std::shared_ptr<TextParagraphStyle> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

private:
    Alignment m_alignment = Natural;
};
