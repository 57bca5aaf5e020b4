#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/NotificationCenter.h"

class QKResourceMgr;

// The authoring pieces of the shipped library, shown by other panels: a view
// of category check boxes (the open-panel accessory when frames and layouts
// are added; the ticked titles become the new items' theme tags), a view
// with category, name and canvas-size controls (the template panel's
// accessory while a new template is made), and a small window in which a new
// template name is typed. It also adds theme categories to the shipped list.
//
// Made from the interface file "QKTemplateThumbnailShow" on the first view
// or categoryView request. Main thread only.
class QKInternalVersonCtrl : public QObject {
    Q_OBJECT

public:
    // The shared instance, made once and kept for the whole process.
    static QKInternalVersonCtrl* internalVersonCtrl();

    explicit QKInternalVersonCtrl(const QString& nibName, QObject* parent = nullptr);
    ~QKInternalVersonCtrl() override;

    // The catalogue whose theme categories are listed; the shared one unless
    // set before the window loads.
    void setResourceMgr(QKResourceMgr* mgr) { m_resourceMgr = mgr; }
    QKResourceMgr* resourceMgr() const;

    QString nibName() const { return m_nibName; }
    bool isWindowLoaded() const { return m_loaded; }

    // The check-box view, its boxes built when there are none.
    QWidget* view();
    // The category view, its sub-category list refreshed.
    QWidget* categoryView();
    // Shows the name window at the pointer and brings it to the front.
    void popupWindow();
    void closeWnd();
    // The titles of the ticked boxes in order, "Apply all" left out; empty
    // with fewer than two boxes.
    QStringList seledTemplateCategory() const;
    QString templateName() const;

    // Commands of the interface file.
    void apply(QObject* sender = nullptr);
    void cancel(QObject* sender = nullptr);
    void bigCategoryAction(QObject* sender = nullptr);
    void selectSmallCategory(QObject* sender = nullptr);
    void addThemesTemplateCategory(QObject* sender = nullptr);
    void checkApplyAllBtnAction(QCheckBox* sender);
    void updateSmallThemesTemplateCategory();

    // The boxes in creation order: "Themes", the theme categories, "Apply
    // all"; empty while none are built.
    QList<QCheckBox*> checkBtnArr() const;
    bool hasCheckBtnArr() const { return _checkBtnArr.has_value(); }
    // A control's frame in the view that holds it, y up (origin at the
    // view's bottom left), as it was laid out.
    QRectF frameInView(const QWidget* control) const;
    // A label of the check-box view by its identifier ("themesCategory",
    // "layoutCategory"); null when it is not there.
    QLabel* labelWithIdentifier(const QString& identifier) const;

    QComboBox* bigCategoryCtrl() const { return _bigCategoryCtrl; }
    QComboBox* smallCategoryCtrl() const { return _smallCategoryCtrl; }
    QComboBox* canvasSizeCtrl() const { return _canvasSizeCtrl; }
    QLineEdit* cusdomCategoryCtrl() const { return _cusdomCategoryCtrl; }
    QLineEdit* textFieldNameCtrl() const { return _textFieldNameCtrl; }
    QLineEdit* newTemplateNameCtrl() const { return _newTemplateNameCtrl; }
    QPushButton* checkBtn() const { return _checkBtn; }
    QDialog* nameWindow() const { return m_nameWindow; }

private:
    void loadWindow();
    void awakeFromNib();
    void buildCheckButtons();
    void removeCheckButtons();
    QCheckBox* makeCheckBox(const QString& title);
    QLabel* makeLabel(const QString& name);
    // Places a control at a y-up frame of the check-box view.
    void place(QWidget* control, const QRectF& frame);

    QString m_nibName;
    bool m_loaded = false;
    QKResourceMgr* m_resourceMgr = nullptr;

    std::optional<QList<QCheckBox*>> _checkBtnArr;
    QPointer<QComboBox> _bigCategoryCtrl;
    QPointer<QComboBox> _canvasSizeCtrl;
    QPointer<QLineEdit> _cusdomCategoryCtrl;
    QPointer<QComboBox> _smallCategoryCtrl;
    QPointer<QWidget> _view;
    QPointer<QWidget> _categoryView;
    QPointer<QPushButton> _checkBtn;
    QPointer<QLineEdit> _textFieldNameCtrl;
    QPointer<QLineEdit> _newTemplateNameCtrl;
    QPointer<QPushButton> _cancelBtn;
    QPointer<QPushButton> _okBtn;
    QPointer<QDialog> m_nameWindow;

    QList<QPointer<QLabel>> m_labels;
    QHash<const QWidget*, QRectF> m_frames;
    QList<platform::ObserverToken> m_observers;
};
