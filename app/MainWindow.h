#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

#include "app/QKStartUpWarmUp.h"

class AppDelegate;
class QAction;
class QKCenterShadowView;
class QKOpenGLView;
class QKScrollView;
class QKSliderCell;
class QKWindowContentView;
class QLabel;
class QMenu;
class QToolButton;

// The main window as the main interface file has it: the content view with
// the centre view holding the canvas (scroll view around the GL view), the
// menu bar, and the single controller AppDelegate, which it makes, hands its
// outlets and keeps until the window goes. The side strips and the tab
// controls in them are the controller's (it builds them at start-up).
//
// Menu items that send controller commands are reachable here by name, so
// the controller wires them (target and action) when it takes its outlets.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    AppDelegate* appDelegate() const { return m_delegate.get(); }

    // Shows the window and has the controller finish launching (the first
    // collage opens), the canvas drawing its first frame only then.
    void showAndFinishLaunching();

    QKWindowContentView* contentView() const { return m_contentView; }
    QKCenterShadowView* centerView() const { return m_centerView; }
    QKScrollView* scrollView() const { return m_scrollView; }
    QKOpenGLView* collageShowView() const { return m_collageShowView; }
    // The thumbnail size of the left strip's browsers, on the bottom bar
    // under that strip; it counts hundredths of the browser zoom (0 to 1).
    QKSliderCell* thumbnailSlider() const { return m_thumbnailSlider; }
    // The slider goes with the left strip: under it where it stands, out of
    // sight while it is slid out of the window.
    void setLeftStrip(QWidget* strip);

    // Menus.
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }
    QMenu* templateMenu() const { return m_templateMenu; }
    QMenu* windowMenu() const { return m_windowMenu; }
    QMenu* shareMenu() const { return m_shareMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }

    // Items, by the controller command they send.
    QAction* openFilesAction() const { return m_openFiles; }
    QAction* savePhotoAction() const { return m_savePhoto; }
    QAction* printImageAction() const { return m_printImage; }
    QAction* setImageTodesktopAction() const { return m_setImageTodesktop; }
    QAction* saveWithEmailAction() const { return m_saveWithEmail; }
    // Share items carry the service type (0 Facebook, 1 Twitter) as their
    // "tag" property.
    QAction* shareFacebookAction() const { return m_shareFacebook; }
    QAction* shareTwitterAction() const { return m_shareTwitter; }
    QAction* closeAction() const { return m_close; }
    QAction* quitAction() const { return m_quit; }
    QAction* newTemplateAction() const { return m_newTemplate; }
    QAction* saveTemplateAction() const { return m_saveTemplate; }
    QAction* copyTemplateAction() const { return m_copyTemplate; }
    QAction* deleteTemplateAction() const { return m_deleteTemplate; }
    QAction* deviceAction() const { return m_device; }
    QAction* leftTabAction() const { return m_leftTab; }
    QAction* rightTabAction() const { return m_rightTab; }
    QAction* helpAction() const { return m_help; }
    QAction* feedbackAction() const { return m_feedback; }
    QAction* aboutAction() const { return m_about; }
    // Edit > Cut, Copy and Paste, titled as the validators know them.
    QAction* cutAction() const { return m_cut; }
    QAction* copyAction() const { return m_copy; }
    QAction* pasteAction() const { return m_paste; }

    // Additions to the collage: the Insert menu and the buttons under the
    // canvas.
    QMenu* insertMenu() const { return m_insertMenu; }
    QAction* addTextAction() const { return m_addText; }
    QAction* addCalendarAction() const { return m_addCalendar; }
    QAction* addSimpleBorderAction() const { return m_addSimpleBorder; }
    QToolButton* addPhotosButton() const { return m_addPhotosBtn; }
    QToolButton* addTextButton() const { return m_addTextBtn; }
    QToolButton* addCalendarButton() const { return m_addCalendarBtn; }
    // The save and share buttons under the canvas, and the menu the save
    // button pops up (the share button pops up shareMenu()).
    QToolButton* saveButton() const { return m_saveBtn; }
    QToolButton* shareButton() const { return m_shareBtn; }
    // The zoom the canvas shows, in percent, under the canvas.
    QLabel* zoomLabel() const { return m_zoomLabel; }
    QMenu* saveMenu() const { return m_saveMenu; }

    // Alignment and even spacing of a multiple selection: Edit > Arrange and
    // a bar over the canvas. Items and buttons carry their command's tag
    // (0 left, 1 right, 2 top, 3 bottom edges, 4 horizontal, 5 vertical
    // spacing) as their "tag" property, in that order.
    QMenu* arrangeMenu() const { return m_arrangeMenu; }
    const QList<QAction*>& arrangeActions() const { return m_arrangeActions; }
    QWidget* alignmentBar() const { return m_alignmentBar; }
    const QList<QToolButton*>& alignmentButtons() const { return m_alignmentButtons; }

    // Asked before the window closes by the user or the desktop; true lets it
    // close. Without one the window always closes.
    void setShouldClose(std::function<bool()> shouldClose) { m_shouldClose = std::move(shouldClose); }

    // The content view's size when first shown, and the centre view's place in it:
    // 292 points of strip room on each side, 8 above, the bottom bar below.
    static QSize defaultSize();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildViews();
    void buildMenus();
    void reportFirstCollageOnScreen();
    // The Insert menu, Edit > Arrange, the button row under the canvas and
    // the alignment bar.
    void buildAdditions();
    void placeAlignmentBar();
    // The row of buttons along the bottom bar: under the centre view as it
    // is at the time, wider where its buttons need it.
    void placeBottomRow();
    void placeThumbnailSlider();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // First, so that its workers start before anything else is made.
    QKStartUpWarmUp m_warmUp;

    QKWindowContentView* m_contentView = nullptr;
    QKCenterShadowView* m_centerView = nullptr;
    QKScrollView* m_scrollView = nullptr;
    QKOpenGLView* m_collageShowView = nullptr;
    QKSliderCell* m_thumbnailSlider = nullptr;
    QPointer<QWidget> m_leftStrip;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_templateMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_shareMenu = nullptr;
    QMenu* m_helpMenu = nullptr;

    QAction* m_openFiles = nullptr;
    QAction* m_savePhoto = nullptr;
    QAction* m_printImage = nullptr;
    QAction* m_setImageTodesktop = nullptr;
    QAction* m_saveWithEmail = nullptr;
    QAction* m_shareFacebook = nullptr;
    QAction* m_shareTwitter = nullptr;
    QAction* m_close = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_newTemplate = nullptr;
    QAction* m_saveTemplate = nullptr;
    QAction* m_copyTemplate = nullptr;
    QAction* m_deleteTemplate = nullptr;
    QAction* m_device = nullptr;
    QAction* m_leftTab = nullptr;
    QAction* m_rightTab = nullptr;
    QAction* m_help = nullptr;
    QAction* m_feedback = nullptr;
    QAction* m_about = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;

    QMenu* m_insertMenu = nullptr;
    QAction* m_addText = nullptr;
    QAction* m_addCalendar = nullptr;
    QAction* m_addSimpleBorder = nullptr;
    QToolButton* m_addPhotosBtn = nullptr;
    QToolButton* m_addTextBtn = nullptr;
    QToolButton* m_addCalendarBtn = nullptr;
    QToolButton* m_saveBtn = nullptr;
    QToolButton* m_shareBtn = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QMenu* m_saveMenu = nullptr;
    QMenu* m_arrangeMenu = nullptr;
    QList<QAction*> m_arrangeActions;
    QWidget* m_alignmentBar = nullptr;
    QWidget* m_bottomRow = nullptr;
    QList<QToolButton*> m_alignmentButtons;

    std::function<bool()> m_shouldClose;
    QMetaObject::Connection m_firstCollageWatch;
    // Made last and destroyed first (see the destructor).
    std::unique_ptr<AppDelegate> m_delegate;
};
