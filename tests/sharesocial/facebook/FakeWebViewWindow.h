#pragma once

#include <QList>
#include <QUrl>

#include <memory>

#include "platform/WebViewWindow.h"

namespace tessaly::test {

// A web window whose pages the test plays: it records what the owner asks
// and fires the events the test chooses.
class FakeWebViewWindow : public platform::WebViewWindow {
public:
    struct Record {
        QString interfaceName;
        QList<QUrl> loads;
        QList<QUrl> cookieDeletes;
        int shows = 0;
        int hides = 0;
        bool visible = false;
        QUrl current;
        Events events;
    };

    explicit FakeWebViewWindow(std::shared_ptr<Record> record) : m_record(std::move(record)) {}

    void setEvents(Events events) override { m_record->events = std::move(events); }
    void loadURL(const QUrl& url) override { m_record->loads.append(url); }
    QUrl mainFrameURL() const override { return m_record->current; }
    void show() override
    {
        ++m_record->shows;
        m_record->visible = true;
    }
    void hide() override
    {
        ++m_record->hides;
        m_record->visible = false;
    }
    bool isVisible() const override { return m_record->visible; }
    void deleteCookiesForURL(const QUrl& url) override { m_record->cookieDeletes.append(url); }

    // Installs a factory whose windows all report to the returned list.
    static std::shared_ptr<QList<std::shared_ptr<Record>>> install()
    {
        auto windows = std::make_shared<QList<std::shared_ptr<Record>>>();
        platform::WebViewWindow::setFactory([windows](const QString& name) {
            auto record = std::make_shared<Record>();
            record->interfaceName = name;
            windows->append(record);
            return std::make_unique<FakeWebViewWindow>(record);
        });
        return windows;
    }

    // The page finishes loading at this address.
    static void finish(Record& record, const QUrl& url)
    {
        record.current = url;
        if (record.events.didCommitLoad)
            record.events.didCommitLoad();
        if (record.events.didFinishLoad)
            record.events.didFinishLoad();
    }

private:
    std::shared_ptr<Record> m_record;
};

} // namespace tessaly::test
