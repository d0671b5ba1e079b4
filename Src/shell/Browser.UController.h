#pragma once

#include <QObject>
#include <QPointer>

class TWebBrowser;
class TWBIOMgr;
class TWBUIMgr;

// Hosts one browser control: its I/O manager (pages in, events out) and its UI manager (looks,
// menus, keys, commands). One per browser frame, for the frame's life.
class TWBController : public QObject
{
    Q_OBJECT

public:
    explicit TWBController(TWebBrowser* webBrowser);
    ~TWBController() override;

    TWBIOMgr* IOMgr() const { return fIOMgr; }
    TWBUIMgr* UIMgr() const { return fUIMgr; }
    TWebBrowser* WebBrowser() const { return fWebBrowser; }

private:
    QPointer<TWebBrowser> fWebBrowser;
    TWBIOMgr* fIOMgr;
    TWBUIMgr* fUIMgr;
};
