#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/QKResource.h"
#include "model/QKTemplateElement.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"

namespace platform {
class YUpCanvas;
}

// A collage design and, once opened, the working copy of the collage: the
// canvas (size, colours, background picture and how it covers the canvas), the
// elements in drawing order (photo slots, texts, calendars; index 0 is drawn
// first) and how the elements follow a change of the canvas size.
//
// All coordinates are template coordinates, y up, in canvas pixels.
// Main thread only.
//
// Archive: the library-item keys, then "QKTemplateCategory",
// "QKTemplateThumbnailID", "QKTemplateBackgroundID", "QKTemplateExpandType",
// "QKTemplateCanvasSize", "QKTemplateCanvasColor", "QKTemplateCanvasTranparent",
// "QKTemplateBorderList", "TSYTemplateClipArtList", "QKTemplateTextList",
// "QKtemplateCategory_key", "QKTemplateCanvasFillColor".
class QKTemplate : public QKResource {
public:
    using Element = std::shared_ptr<QKTemplateElement>;
    using ElementList = std::vector<Element>;

    // Background expand types.
    enum : std::int32_t { kExpandCutToFill = 0, kExpandFit = 1, kExpandStretch = 2, kExpandPattern = 3 };
    // Canvas change options.
    enum : std::int32_t { kChangeStretch = 1, kChangeCutToFill = 2, kChangeFit = 3 };

    // Rendering refuses output images of more pixels than this.
    static constexpr double kMaxRenderPixels = 400.0 * 1000 * 1000;

    // Every field at its default: canvas 800 x 600, transparent canvas colour,
    // expand type 2, change option 3, empty lists, no fill colour.
    QKTemplate();
    ~QKTemplate() override;

    // Null (and "template Identify is nil" logged) for a null identify.
    static std::shared_ptr<QKTemplate> initWithID_withName_withCategory(const QString& identify, const QString& name,
                                                                        const QString& category);
    // A new template with clones of the elements; the text and clip-art lists,
    // the transparency, the cached thumbnail and the library-item fields other
    // than identify and name are not copied.
    std::shared_ptr<QKTemplate> clone() const;

    // Element list. Indexes are 0-based; an index outside the list does
    // nothing or gives nothing.
    bool addBorderToTemplateWithID_withPos(const QString& frameIdentify, const platform::Rect& pos);
    // Appends a clone of the element.
    bool addBorderToTemplateWithBorderLayout(const Element& element);
    // Append the object itself.
    bool addTextToTemplateLickBorder(const Element& text);
    bool addCalendarToTemplateLickBorder(const Element& calendar);
    void insertBorderAtIndex_withObject(qint64 index, const Element& element);
    bool deleteBorderAtIndex(qint64 index);
    Element getBorderLayoutAtIndex(qint64 index) const;
    ElementList& getBoderLayout() { return _borderList; }
    const ElementList& getBoderLayout() const { return _borderList; }
    qint64 borderCount() const { return qint64(_borderList.size()); }

    // Class tests; false outside the list.
    bool isBorderClass(qint64 index) const;
    bool isTextClass(qint64 index) const;
    bool isCalendarClass(qint64 index) const;
    bool isTextClassISEditing(qint64 index) const;

    // The lowest index whose unrotated rectangle contains the point; -1 when none.
    qint64 indexOfDownPt(const platform::Point& point) const;
    // Ascending indexes of the elements whose rectangle meets `rect`.
    QList<qint64> borderIndexsInRect(const platform::Rect& rect) const;

    // Border style, photo slots only.
    void setBordersWidth_withBorderIndex(qint64 width, qint64 index);
    void setBordersColor_withBorderIndex(const platform::Color& color, qint64 index);
    void setBordersCorners_withBorderIndex(double radius, qint64 index);
    void applyBorderInfoToAll_withBorderWidth_withCorners(const platform::Color& color, qint64 width, double radius);
    // Shadow, every kind of element.
    void setBordersShadowColor_withBorderIndex(const platform::Color& color, qint64 index);
    void setBordersShadowBlurRadius_withBorderIndex(qint64 blur, qint64 index);
    void setBordersShadowOffset_withBorderIndex(const platform::Size& offset, qint64 index);
    // The blur is truncated toward zero once.
    void applyShadowToAllBorder_withOffset_withBlur(const platform::Color& color, const platform::Size& offset,
                                                    double blur);

    bool canvasSizeIsChanged(const platform::Size& size) const;
    bool isChangedCanvasSize() const;
    bool isSimpleTemplate() const;

    // Rendering. Every image has the output size S (the changed canvas size
    // when the canvas size is changed, else the canvas size), starts fully
    // transparent, and is null when S is empty, not finite or larger than
    // kMaxRenderPixels.
    platform::Size outputSize() const;
    QImage backgroundImage();
    // The stored pictures ({identify, resource type}) the canvas decodes to
    // show this template: the background, each slot's frame or clip art and
    // an art frame's mask.
    QList<std::pair<QString, std::int32_t>> picturesShown() const;
    // The background picture alone, by expand type.
    QImage originOriginBackgroudImage();
    // The fill colour, then the background picture.
    QImage changedBackgroundImage();
    // The whole collage.
    QImage templateImage();
    // The pictures the collage draws that the library lists but that cannot
    // be read (their files were moved, deleted or damaged after they were
    // added), one description each, such as "the photo \"Beach\"": what
    // would draw as nothing.
    QStringList unreadablePictures() const;
    // The pictures ({identify, resource type}) described as
    // unreadablePictures() describes them, each once.
    static QStringList describePictures(const QList<std::pair<QString, std::int32_t>>& pictures);
    QImage templateImageWithExpandType(std::int32_t expandType);
    // A transparent image of size S whatever the arguments.
    QImage colorImage_withColor(double transparency, const platform::Color& color);
    // Draws the elements in list order into `canvas`: a slot through `t`,
    // texts and calendars at their own rectangles placed through `t`.
    void drawBorderlayoutsToCanvas_withTransform(platform::YUpCanvas& canvas, const ElementList& elements,
                                                 const platform::AffineTransform& t);
    void drawTextsToCanvas(platform::YUpCanvas& canvas, const ElementList& texts);

    // Scale then translate, mapping the original canvas O into the new one N
    // by the change option; the identity for other options or a degenerate O.
    static platform::AffineTransform transformationWithCanvasSize_withOriginSize_withChangedType(
        const platform::Size& newSize, const platform::Size& originSize, std::int32_t option);
    // Origin mapped as a point, size through the linear part; no transform
    // gives the zero rectangle.
    static platform::Rect transform_withRect(const std::optional<platform::AffineTransform>& t,
                                             const platform::Rect& rect);

    // 1 portrait, anything else landscape; the slots are scaled along.
    void setCanvasLayout(int layout);
    void convertBorderRectByOriginCanvasSize(const platform::Size& originSize);

    // The browser thumbnail, cached until the drop-cache flag is set.
    // (Hides QKResource's, which fetches by resource type.)
    QImage imageRepresentation() const override;

    // Registers QKTemplate (and the element classes it holds) with the keyed
    // archive and makes the catalogue create templates through this class.
    static void registerArchiveClass();
    static std::shared_ptr<QKTemplate> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // Accessors.
    QString templateCategory() const { return _templateCategory; }
    void setTemplateCategory(const QString& c) { _templateCategory = c; }
    QString thumbnailID() const { return _thumbnailID; }
    void setThumbnailID(const QString& identify) { _thumbnailID = identify; }
    // A null string: no background.
    QString backgroundID() const { return _backgroundID; }
    void setBackgroundID(const QString& identify) { _backgroundID = identify; }
    platform::Size canvasSize() const { return _canvasSize; }
    void setCanvasSize(const platform::Size& size) { _canvasSize = size; }
    platform::Color canvasFillColor() const { return _canvasFillColor; }
    void setCanvasFillColor(const platform::Color& color) { _canvasFillColor = color; }
    double canvasTransparent() const { return _canvasTransparent; }
    void setCanvasTransparent(double value) { _canvasTransparent = value; }
    std::int32_t expandType() const { return _expandType; }
    void setExpandType(std::int32_t type) { _expandType = type; }
    ElementList& textList() { return _textList; }
    const ElementList& textList() const { return _textList; }
    const QStringList& clipArtList() const { return _clipArtList; }
    platform::Rect backGroundRect() const { return _backGroundRect; }
    void setBackGroundRect(const platform::Rect& r) { _backGroundRect = r; }
    bool needsFillColor() const { return _needsFillColor; }
    void setNeedsFillColor(bool on) { _needsFillColor = on; }
    // Absent: nothing under the background picture.
    const std::optional<platform::Color>& fillColor() const { return _fillColor; }
    void setFillColor(const std::optional<platform::Color>& color) { _fillColor = color; }
    std::int32_t category() const { return _category; }
    void setCategory(std::int32_t kind) { _category = kind; }
    bool clearCacheThumbnailImage() const { return m_clearCacheThumbnailImage; }
    void setClearCacheThumbnailImage(bool on) { m_clearCacheThumbnailImage = on; }
    platform::Size changeCanvasSize() const { return m_changeCanvasSize; }
    void setChangeCanvasSize(const platform::Size& size) { m_changeCanvasSize = size; }
    std::int32_t canvasChangeOpt() const { return m_canvasChangeOpt; }
    void setCanvasChangeOpt(std::int32_t option) { m_canvasChangeOpt = option; }

private:
    // A transparent image of size S; null (logged) when S cannot be rendered.
    QImage newOutputImage(QRgb fill = 0) const;
    // The background picture by expand type into a canvas of size S.
    void drawBackgroundPicture(platform::YUpCanvas& canvas, const platform::Size& s);
    // The canvas-change transform the whole-collage image uses.
    platform::AffineTransform outputTransform() const;

    QString _templateCategory;
    QString _thumbnailID;
    QString _backgroundID;
    platform::Size _canvasSize{800, 600};
    platform::Color _canvasFillColor = platform::Color::deviceRGB(0, 0, 0, 0);
    double _canvasTransparent = 0;
    std::int32_t _expandType = kExpandStretch;
    ElementList _borderList;
    ElementList _textList;
    QStringList _clipArtList;
    platform::Rect _backGroundRect;
    bool _needsFillColor = false;
    std::optional<platform::Color> _fillColor;
    std::int32_t _category = 0;
    // The browser asks a const item for its picture; the thumbnail is a cache.
    mutable QImage _cacheThumbnailImage;
    mutable bool m_clearCacheThumbnailImage = false;
    std::int32_t m_canvasChangeOpt = kChangeFit;
    platform::Size m_changeCanvasSize;
};
