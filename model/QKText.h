#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "model/QKResource.h"
#include "model/QKTemplateElement.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"
#include "platform/image/ImageShadow.h"

class QKTextDelegate;

namespace platform {
class YUpCanvas;
}

// A text on the collage: attributed text laid out in a rectangle, turned
// about its centre, with a drop shadow. Also the library item of the
// text-style list (resource type 7).
//
// The attributed text's runs carry "NSFont" (platform::Font), "NSColor"
// (platform::Color, the drawn colour) and "NSParagraphStyle"
// (TextParagraphStyle). Its font sizes are in canvas-view units at the zoom
// imageScaling(); drawing divides them by that zoom, so they come out in
// template units, one unit a point at 72 dpi.
//
// While the text is edited in place an editing view lies over the canvas and
// owns the text; the element then draws nothing.
//
// Archive: the library-item keys, then "textStr", "textFont", "textColor",
// "textRc", "textAngle" (float), "textStorage", "QKTextNewText",
// "QKTextShadowRadius" (float), "QKTextShadowColor", "QKTextShadowOffset",
// "scaling" (float number).
class QKText : public QKResource, public QKTemplateElement {
public:
    // The font panel's font manager as a text sees it.
    class FontManager {
    public:
        virtual ~FontManager() = default;
        // The font the panel shows as selected.
        virtual platform::Font selectedFont() const = 0;
        // `font` with the user's change applied.
        virtual platform::Font convertFont(const platform::Font& font) const = 0;
        // A run's attributes with the panel's attribute change applied.
        virtual platform::ArchiveDictionary convertAttributes(const platform::ArchiveDictionary& attributes) const = 0;
    };

    // How an editing view is set up (newTextViewWithRect_scale).
    struct EditingViewSetup {
        platform::Rect frame;            // canvas-view coordinates
        platform::Size containerSize;    // where the text wraps and how far it may grow
        platform::Font typingFont;       // font for what the user types first
        platform::Size minSize;
        platform::Size maxSize;
        platform::AttributedString text; // the element's text, to be edited
    };

    // The in-place editing view. This base keeps its state in memory, which
    // serves when no widget toolkit is present (tests, rendering tools); the
    // canvas installs a factory that makes a real editor deriving from it.
    class EditingView {
    public:
        explicit EditingView(const EditingViewSetup& setup);
        virtual ~EditingView();

        platform::Rect frame() const { return m_frame; }
        // Sets the frame and tells the observer, as a frame change of the
        // view does.
        virtual void setFrame(const platform::Rect& frame);

        // Puts the view into `parentView` and gives it the keyboard.
        virtual void addToParentView(QObject* parentView);
        virtual void removeFromParentView();

        // The text as the user has it now.
        virtual platform::AttributedString attributedText() const;
        virtual void setAttributedText(const platform::AttributedString& text);

        // (location, length) in UTF-16 units.
        virtual std::pair<qsizetype, qsizetype> selectedRange() const;
        virtual void setSelectedRange(qsizetype location, qsizetype length);
        // Applies `font` to the selected characters.
        virtual void setFontOfSelectedRange(const platform::Font& font);

        // Called on every frame change while the text observes the view.
        void setFrameObserver(std::function<void()> observer) { m_frameObserver = std::move(observer); }

    protected:
        void frameChanged();

        platform::Rect m_frame;
        platform::AttributedString m_text;
        qsizetype m_selectionLocation = 0;
        qsizetype m_selectionLength = 0;
        QObject* m_parentView = nullptr;

    private:
        std::function<void()> m_frameObserver;
    };

    using EditingViewFactory = std::function<std::unique_ptr<EditingView>(const EditingViewSetup& setup)>;
    // Process-wide; an empty factory restores the in-memory view.
    static void setEditingViewFactory(EditingViewFactory factory);

    // Attribute keys of the runs.
    static const QString kFontAttribute;           // "NSFont"
    static const QString kColorAttribute;          // "NSColor"
    static const QString kParagraphStyleAttribute; // "NSParagraphStyle"
    // The text system's inset of each line from the container's sides, in the
    // container's units; the editing view keeps the same, so that a text is
    // drawn where it was typed.
    static constexpr double kLineFragmentPadding = 5.0;
    // The font of characters that carry none.
    static platform::Font defaultFont();
    // The installed font that stands in for `font` (names as archived, e.g.
    // "TimesNewRomanPSMT", "Arial-BoldMT", or a family name), at its size in
    // points; null when the size is not a positive finite number.
    static std::optional<QFont> fontForDrawing(const platform::Font& font);

    // An empty element: all fields zero or absent.
    QKText();
    ~QKText() override;

    // A new text in `rect` (template coordinates): no attributed text yet,
    // empty plain string, black text colour, scaling 1, editing flag on,
    // new-text flag off, black shadow with blur 0 and offset (0, 0).
    static std::shared_ptr<QKText> initTextMgr(const platform::Rect& rect);
    // The library item only (see QKResource::initWithFilename_resourceType).
    static std::shared_ptr<QKText> initWithFilename_resourceType(const QString& path, std::int32_t type);

    void setDelegate(QKTextDelegate* delegate) { _delegate = delegate; }
    QKTextDelegate* delegate() const { return _delegate; }
    // With an editing view: puts it into `view` and gives it the keyboard.
    void setFatherView(QObject* view);
    // Stores the scaling; with the new-text flag set, creates the editing view.
    void setTextViewFrame_scale(const platform::Rect& rect, double scale);

    // The operating-system version string, and the rule on it that picks the
    // editing container's height (see newTextViewWithRect_scale).
    static QString getCurrOSVersion();
    static bool is10_9();
    static bool isVersion10_9(const QString& version);

    // Creates the editing view over `rect` (canvas-view coordinates) at zoom
    // `scale`; nothing when one exists.
    void newTextViewWithRect_scale(const platform::Rect& rect, double scale);
    // Ends editing in place; the view's text becomes the element's text.
    void stopEditing();

    // The element's shadow as drawing takes it; none without a shadow colour.
    std::optional<platform::ShadowStyle> addShadowToBorder() const;
    // A copy of the text with one font over the whole range: the first
    // character's, at its size divided by `scaling`. An empty text is copied
    // as it is.
    platform::AttributedString conveterFontSize(double scaling) const;

    // Draws into the output image in template coordinates; nothing while
    // editing.
    void drawText(platform::YUpCanvas& canvas);

    void changeTextColor(const platform::Color& color);
    void changeTextFont(const FontManager& manager);
    void changeAttributes(const FontManager& manager);
    // The editing view's frame changed: tell the delegate, keep its size.
    void textViewFrameChangeNotification();

    std::shared_ptr<QKText> clone() const;

    // QKTemplateElement
    platform::Rect resourcePos() const override { return _textRc; }
    void setResourcePos(const platform::Rect& rect) override { _textRc = rect; }
    double resourceRotateDegree() const override { return _textAngle; }
    void setResourceRotateDegree(double degree) override { _textAngle = degree; }
    // The text at the rectangle's size, unturned; transparent while editing.
    // Null when the rectangle is not a drawable size.
    QImage borderImage() override;
    std::shared_ptr<QKTemplateElement> cloneElement() const override;
    QString borderID() const override { return {}; }

    // Registers QKText with the keyed archive and the library items made by
    // class name (idempotent).
    static void registerArchiveClass();
    static std::shared_ptr<QKText> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    QString textStr() const { return _textStr; }
    void setTextStr(const QString& text) { _textStr = text; }
    std::optional<platform::Font> textFont() const { return _textFont; }
    void setTextFont(const std::optional<platform::Font>& font) { _textFont = font; }
    std::optional<platform::Color> textColor() const { return _textColor; }
    void setTextColor(const std::optional<platform::Color>& color) { _textColor = color; }
    EditingView* textView() const { return _textView.get(); }
    // While editing, the editing view's text.
    std::optional<platform::AttributedString> textStorage() const;
    void setTextStorage(const std::optional<platform::AttributedString>& text);
    bool bNewText() const { return _bNewText; }
    void setBNewText(bool value) { _bNewText = value; }
    std::optional<platform::Color> textShadowColor() const { return _textShadowColor; }
    void setTextShadowColor(const std::optional<platform::Color>& color) { _textShadowColor = color; }
    platform::Size textShadowOffset() const { return _textShadowOffset; }
    void setTextShadowOffset(const platform::Size& offset) { _textShadowOffset = offset; }
    qint64 textShaowBlurRadius() const { return _textShadowBlurRadius; }
    void setTextShaowBlurRadius(qint64 radius) { _textShadowBlurRadius = radius; }
    platform::ArchiveDictionary textAttrubute() const { return _textAttribute; }
    void setTextAttrubute(const platform::ArchiveDictionary& attributes) { _textAttribute = attributes; }
    bool bEditingText() const { return _bEditingText; }
    void setBEditingText(bool value) { _bEditingText = value; }
    platform::Size textContainerSize() const { return _textContainerSize; }
    void setTextContainerSize(const platform::Size& size) { _textContainerSize = size; }
    double imageScaling() const { return _iamgeScaling; }
    void setImageScaling(double scaling) { _iamgeScaling = scaling; }
    std::optional<platform::AffineTransform> transform() const { return _transform; }
    void setTransform(const std::optional<platform::AffineTransform>& t) { _transform = t; }

protected:
    // Reads the library-item and text keys; false when the decode failed.
    bool decodeTextFields(platform::KeyedUnarchiver& coder);
    // Copies what clone() copies into `copy`.
    void copyTextFieldsTo(QKText& copy) const;

    // An empty object of this object's own class, for clone().
    virtual std::shared_ptr<QKText> makeEmptyOfSameClass() const;

private:
    // Draws the text with `textToUser` taking text space (y down, origin at
    // the text's top-left corner) to the canvas's y-up space.
    void drawTextToImage(platform::YUpCanvas& canvas, const platform::AffineTransform& textToUser);

    std::optional<platform::Font> _textFont;
    QString _textStr;
    std::optional<platform::Color> _textColor;
    platform::Rect _textRc;
    double _textAngle = 0;
    std::optional<platform::AttributedString> _textStorage;
    platform::ArchiveDictionary _textAttribute;
    std::unique_ptr<EditingView> _textView;
    QKTextDelegate* _delegate = nullptr; // not owned
    bool _bNewText = false;
    bool _bEditingText = false;
    double _iamgeScaling = 0;
    platform::Size _textContainerSize;
    std::optional<platform::Color> _textShadowColor;
    qint64 _textShadowBlurRadius = 0;
    platform::Size _textShadowOffset;
    std::optional<platform::AffineTransform> _transform;
};
