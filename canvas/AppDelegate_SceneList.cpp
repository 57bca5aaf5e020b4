#include "canvas/AppDelegate.h"

#include "canvas/QKCanvasAppSideInterface.h"
#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKEditToolBar.h"
#include "canvas/QKScrollViewInterface.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "platform/KeyedArchive.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace {

// The margin a framed slot's picture carries around it for its shadow.
constexpr double kShadowMargin = 20;

// The background's picture, then every element's, in the elements' order.
// The background and the slots (each decoding its own frame, mask and photo)
// are made side by side, as an export makes them; texts and calendars are
// drawn here, one after another. A slot listed twice is made again after the
// others, never by two threads at once.
std::vector<QImage> elementPictures(const std::shared_ptr<QKTemplate>& templ,
                                    const std::vector<QKTemplateInstance::Element>& elements)
{
    std::vector<QImage> pictures(elements.size() + 1);
    std::vector<size_t> parallel;
    std::vector<size_t> serial;
    if (templ)
        parallel.push_back(0);
    for (size_t i = 0; i < elements.size(); ++i) {
        const QKTemplateInstance::Element& element = elements[i];
        if (!element)
            continue;
        const bool slot = std::dynamic_pointer_cast<TSYBorderLayout>(element) != nullptr;
        bool repeated = false;
        for (size_t j = 0; j < i && !repeated; ++j)
            repeated = elements[j] == element;
        (slot && !repeated ? parallel : serial).push_back(i + 1);
    }
    const auto make = [&](size_t k) {
        pictures[k] = k == 0 ? templ->backgroundImage() : elements[k - 1]->canvasImage();
    };
    QtConcurrent::blockingMap(parallel, make);
    for (size_t k : serial)
        make(k);
    return pictures;
}

} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent)
{
    _mulBorderIndexs.reserve(4);
    registerCanvasNotifications();
    // The open collage, and elements copied or cut from it, may hold images
    // that no list names any more (a photo taken off the photo list while a
    // slot shows it): they stay in the store, so that a paste shows them too.
    QKResourceMgr::addNamesInUse(this, [this] {
        QSet<QString> names = QKPasteboard::stringsOnOwnClipboard();
        const auto add = [&names](const std::shared_ptr<QKTemplate>& templ) {
            if (!templ)
                return;
            if (const auto strings = platform::KeyedUnarchiver::stringsInArchive(
                    platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(templ))))
                names.unite(*strings);
        };
        if (_collageInstance) {
            add(_collageInstance->template_());
            if (_collageInstance->matterList())
                for (const QString& identify : *_collageInstance->matterList())
                    names.insert(identify);
        }
        return names;
    });
}

AppDelegate::~AppDelegate()
{
    // The controller normally lives as long as the process; one that goes
    // earlier (tests) must not leave observers pointing at it.
    for (const platform::ObserverToken& token : _canvasObservers)
        QKNotificationCenter().removeObserver(token);
    QKResourceMgr::removeNamesInUse(this);
    delete _editToolBar;
}

void AppDelegate::registerCanvasNotifications()
{
    platform::NotificationCenter& center = QKNotificationCenter();
    _canvasObservers.append(center.addObserver<QString>(
        QKTemplateDidChangeSelectedNotification, [this](const QString& identify) { templateChanged(identify); }));
    _canvasObservers.append(center.addObserver<int>(QKScalingDidChangedNotification,
                                                    [this](const int& command) { scaleDidChanged(command); }));
    _canvasObservers.append(
        center.addObserver(QKPhotoPictureDidArriveNotification, [this] { photoPicturesArrived(); }));
    registerPanelNotifications();
    registerDropNotifications();
}

platform::Size AppDelegate::collageCanvasSize() const
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return {};
    return templ->isChangedCanvasSize() ? templ->changeCanvasSize() : templ->canvasSize();
}

platform::Rect AppDelegate::drawRectForShadow(const std::shared_ptr<QKTemplateElement>& element)
{
    if (!element)
        return {};
    platform::Rect rect = element->resourcePos();
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
    if (slot && slot->borderDrawType() != 0 && slot->hasBorderShadow())
        rect = platform::Rect(rect.origin.x - kShadowMargin, rect.origin.y - kShadowMargin,
                              rect.size.width + 2 * kShadowMargin, rect.size.height + 2 * kShadowMargin);
    return rect;
}

bool AppDelegate::sceneGeometryAt(qint64 index, SceneGeometry* geometry) const
{
    if (!_collageInstance)
        return false;
    const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(index);
    if (!element)
        return false;
    const platform::AffineTransform t = changeAffineTransform();
    geometry->angle = element->resourceRotateDegree();
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
    if (slot && slot->borderDrawType() == 0) {
        const std::shared_ptr<QKResourceLayout> photo = slot->resourceLayout();
        geometry->position = transform_withRect(t, photo ? photo->resourcePos() : platform::Rect());
        geometry->rotatePosition = transform_withRect(t, element->resourcePos());
    } else {
        geometry->position = transform_withRect(t, drawRectForShadow(element));
        geometry->rotatePosition = platform::Rect();
    }
    return true;
}

void AppDelegate::openglDatasource()
{
    // A rebuild follows a change of the whole collage (size, orientation,
    // layout, styles for all, another template): an open editor would lie
    // where its text no longer is, so its editing ends first.
    endEditText();
    if (!m_collageShowView)
        return;
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    QList<QKSceneDescription> scenes;

    const qint64 count = _collageInstance ? _collageInstance->borderCountOfTemplate() : 0;
    std::vector<QKTemplateInstance::Element> elements(size_t(std::max<qint64>(0, count)));
    for (qint64 i = 0; i < count; ++i)
        elements[size_t(i)] = _collageInstance->borderLayoutAt(i);
    const std::vector<QImage> pictures = elementPictures(templ, elements);

    QKSceneDescription background;
    background.scenePosition = platform::Rect(QKSceneDescription::backgroundMarker(), collageCanvasSize());
    background.sceneTexture = pictures[0];
    scenes.append(background);

    const platform::AffineTransform t = changeAffineTransform();
    // Every element, a slot in photo mode included, lies at its own (shadow)
    // rectangle here; a photo-mode slot moves to its photo at its next refresh.
    for (size_t i = 0; i < elements.size(); ++i) {
        const QKTemplateInstance::Element& element = elements[i];
        QKSceneDescription scene;
        if (element) {
            scene.sceneRotateAngle = static_cast<float>(element->resourceRotateDegree());
            scene.scenePosition = transform_withRect(t, drawRectForShadow(element));
            scene.sceneTexture = pictures[i + 1];
        }
        scenes.append(scene);
    }
    m_collageShowView->load(scenes);
}

void AppDelegate::changeTextureAt(qint64 index)
{
    if (!m_collageShowView)
        return;
    m_collageShowView->makeOpenGLCurrentContext();
    if (index == -1) {
        const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
        if (!templ)
            return;
        m_collageShowView->setScenePositionAt(0, m_collageShowView->drawImageBounds(collageCanvasSize()));
        m_collageShowView->updateSceneTextureAt(0, templ->backgroundImage());
        return;
    }
    SceneGeometry geometry;
    const qint64 scene = index + 1;
    if (!sceneGeometryAt(index, &geometry) || scene >= m_collageShowView->scenesCount())
        return;
    m_collageShowView->setSceneRotateAngleAt(scene, geometry.angle);
    m_collageShowView->setSceneRotatePositionAt(scene, geometry.rotatePosition);
    m_collageShowView->setScenePositionAt(scene, geometry.position);
    m_collageShowView->updateSceneTextureAt(scene, _collageInstance->borderLayoutAt(index)->canvasImage());
}

void AppDelegate::photoPicturesArrived()
{
    if (!_collageInstance || !m_collageShowView)
        return;
    // Several pictures that come together are all taken by the first post.
    bool changed = false;
    const qint64 count = _collageInstance->borderCountOfTemplate();
    for (qint64 i = 0; i < count; ++i) {
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(i));
        const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
        if (photo && photo->pictureArrived()) {
            changeTextureAt(i);
            changed = true;
        }
    }
    if (changed)
        m_collageShowView->setNeedsDisplay(true);
}

void AppDelegate::openGLViewNeedsTextures(QKCanvasViewInterface*)
{
    // Positions and angles are still right; only the pixels were lost.
    changeTextureAt(-1);
    const qint64 count = _collageInstance ? _collageInstance->borderCountOfTemplate() : 0;
    for (qint64 i = 0; i < count; ++i)
        changeTextureAt(i);
    updateDrawTemplateImage();
}

void AppDelegate::addTextureAt(qint64 index)
{
    if (!m_collageShowView)
        return;
    m_collageShowView->makeOpenGLCurrentContext();
    SceneGeometry geometry;
    if (!sceneGeometryAt(index, &geometry))
        return;
    QKSceneDescription scene;
    scene.sceneRotateAngle = static_cast<float>(geometry.angle);
    scene.scenePosition = geometry.position;
    scene.sceneTexture = _collageInstance->borderLayoutAt(index)->canvasImage();
    m_collageShowView->addScene(scene, geometry.rotatePosition);
    // The description carries single precision; the scene keeps the exact angle.
    m_collageShowView->setSceneRotateAngleAt(m_collageShowView->scenesCount() - 1, geometry.angle);
}

void AppDelegate::updateSceneAt_withPosition(qint64 index, const platform::Rect&)
{
    SceneGeometry geometry;
    if (!m_collageShowView || index < 0 || !sceneGeometryAt(index, &geometry))
        return;
    m_collageShowView->setScenePositionAt(index + 1, geometry.position);
    m_collageShowView->setSceneRotatePositionAt(index + 1, geometry.rotatePosition);
}

void AppDelegate::updateDrawTemplateImage()
{
    showSelectionMarks();
    if (m_collageShowView)
        m_collageShowView->setNeedsDisplay(true);
}

void AppDelegate::restoreData()
{
    _selBorderIndex = -1;
    _mulBorderBezierPath.clear();
    _mulBorderIndexs.clear();
    _mulSelBdOldFrm.clear();
    _mulSelResOldFrm.clear();
}

void AppDelegate::initCollageInstance(const std::shared_ptr<QKTemplate>& templ)
{
    if (!_collageInstance && templ)
        _collageInstance = QKTemplateInstance::initWithTemplate(templ);
}

void AppDelegate::templateChanged(const QString& identify)
{
    _templateID = identify;
    if (_appSide) {
        _appSide->changeClipArtCtrlStatus(identify);
        _appSide->updateRigntTabName(identify);
    }
    stopEditText();
    restoreData();

    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    const auto templ = std::dynamic_pointer_cast<QKTemplate>(catalogue->getTemplateByIdentify(identify));
    initCollageInstance(templ);
    if (_collageInstance)
        _collageInstance->alterTemplate(templ);

    if (_scrollView) {
        const platform::Size content = _scrollView->contentSize();
        if (m_collageShowView)
            m_collageShowView->setFrameSize(content);
        _scrollOriginSize = content;
        m_imageScaling = initImageScaing_withScrollSize(content, _scrollView->clipViewFrameSize());
        scalingChanged();
    }

    if (_collageInstance)
        fillBorders_withPhotos(_collageInstance->borderIndexs(), _collageInstance->matterList());
    _bTemplateIsEdited = _collageInstance && _collageInstance->matterCount() != 0;
    _selTemplateIndex = catalogue->templateIndexByIdentify(identify);

    if (m_collageShowView)
        m_collageShowView->setScalingChangedStatus(3);
    removeEditToolBarViewFromSuperView();

    openglDatasource();
    updateSelectPath();
    updateDrawTemplateImage();
    setBEdit(false);
}

void AppDelegate::windowDidResize()
{
    if (!m_collageShowView)
        return;
    if (_scrollView)
        m_collageShowView->setFrameSize(_scrollView->contentSize());
    m_collageShowView->setScalingChangedStatus(3);

    const qint64 count = _collageInstance ? _collageInstance->borderCountOfTemplate() : 0;
    for (qint64 i = 0; i < count; ++i)
        updateSceneAt_withPosition(i);

    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (templ)
        m_collageShowView->setScenePositionAt(0, m_collageShowView->drawImageBounds(collageCanvasSize()));

    updateSelectPath();
    updateDrawTemplateImage();
}

void AppDelegate::canvasDidLayOut()
{
    // The new layout has moved the selection on screen: its outlines and the
    // edit toolbar under it follow.
    showSelectionMarks();
}

std::optional<platform::Color> AppDelegate::canvasColor()
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    return templ ? templ->fillColor() : std::nullopt;
}

platform::Size AppDelegate::templateSize()
{
    return collageCanvasSize();
}

double AppDelegate::selectAreaRotateAngle()
{
    // With no selection this asks scene 0, the background, which never turns.
    return m_collageShowView ? m_collageShowView->sceneRotateAngleAt(_selBorderIndex + 1) : 0;
}
