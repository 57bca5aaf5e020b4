#pragma once

#include <memory>

#include "platform/WebViewWindow.h"

class RZFlickr;

// Runs the window of the Flickr authorisation page.
class RZFlickrWebviewControl {
public:
    explicit RZFlickrWebviewControl(RZFlickr* flickr);
    ~RZFlickrWebviewControl();
    RZFlickrWebviewControl(const RZFlickrWebviewControl&) = delete;
    RZFlickrWebviewControl& operator=(const RZFlickrWebviewControl&) = delete;

    static std::unique_ptr<RZFlickrWebviewControl> initWithFlickr(RZFlickr* flickr);

    // A fresh window of the interface "RZFlickrWebview"; false when no web
    // view can be made.
    bool loadInterface();
    void awakeFromNib();
    void windowWillClose();
    void removeWindow();
    void loadWindow();
    void webView_didFinishLoadForFrame();

    RZFlickr* flickr() const { return m_flickr; }
    platform::WebViewWindow* window() const { return m_window.get(); }
    platform::WebViewWindow* webView() const { return m_window.get(); }
    // How many windows this control has made.
    int interfaceLoads() const { return m_loads; }

private:
    RZFlickr* m_flickr;
    std::unique_ptr<platform::WebViewWindow> m_window;
    int m_loads = 0;
};
