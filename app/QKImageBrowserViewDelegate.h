#pragma once

#include <QList>

class QKImageBrowserView;

// What an image browser hands to its panel: removal of the selection (the
// Delete key, a drag out of the window, the Delete menu command) and the
// clipboard commands. Every operation is optional: the defaults do nothing
// and answer false, as a delegate that does not answer them.
class QKImageBrowserViewDelegate {
public:
    virtual ~QKImageBrowserViewDelegate() = default;

    // `indexes`: the selected item indexes, ascending.
    virtual void removeItems_imageBrowserView(const QList<qint64>& indexes, QKImageBrowserView* browser)
    {
        (void)indexes;
        (void)browser;
    }
    virtual void imageViewCopy(QKImageBrowserView* browser) { (void)browser; }
    virtual void imageViewPaste(QKImageBrowserView* browser) { (void)browser; }
    virtual void imageViewCut(QKImageBrowserView* browser) { (void)browser; }
    virtual bool imageViewCanCopy(QKImageBrowserView* browser) { (void)browser; return false; }
    virtual bool imageViewCanCut(QKImageBrowserView* browser) { (void)browser; return false; }
    virtual bool imageViewCanPaste(QKImageBrowserView* browser) { (void)browser; return false; }
};
