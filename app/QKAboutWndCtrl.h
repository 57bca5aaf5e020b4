#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

#include <QDialog>
class QLabel;

// The About window: product name, version and copyright from the build, the
// application icon, and a button to the product's web page.
class QKAboutWndCtrl : public QObject {
    Q_OBJECT

public:
    explicit QKAboutWndCtrl(QObject* parent = nullptr);
    ~QKAboutWndCtrl() override;

    // A new controller; the caller owns it.
    static QKAboutWndCtrl* aboutWndCtrl();

    // Runs the window modally until it closes.
    void clickAbout();
    // Opens the product's web page in the default browser, through the page
    // opener when one is set (it also tells the user when no browser takes
    // the page), else through the desktop's opener.
    void clickMoreInfo();
    using PageOpener = std::function<void(const QUrl& page, QWidget* window)>;
    void setPageOpener(PageOpener opener) { m_pageOpener = std::move(opener); }
    // The window may always close; closing ends the modal run.
    bool windowShouldClose() { return true; }

    // The product page: the user default "QKProductWebPage" when set to an
    // http(s) address, else the project's own page.
    static QUrl productPage();

    QDialog* m_aboutWindow() const { return m_window; }
    QLabel* m_aboutProductName = nullptr;
    QLabel* m_aboutVersionNum = nullptr;
    QLabel* m_aboutCopyright = nullptr;
    QLabel* _iconImage = nullptr;

private:
    QPointer<QDialog> m_window;
    PageOpener m_pageOpener;
};
