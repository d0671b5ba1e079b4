#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <mutex>

// Keeps every message logged, from any thread, while it lives, so that a test can show that a
// failure the program carries on from is logged and not dropped. One at a time.
class TLogCapture
{
public:
    struct TEntry
    {
        QtMsgType Type;
        QString Category;
        QString Text;
    };

    TLogCapture()
    {
        const std::lock_guard guard(Lock());
        Entries().clear();
        fPrevious = qInstallMessageHandler(&Record);
    }
    ~TLogCapture() { qInstallMessageHandler(fPrevious); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // The messages logged to Category so far.
    QList<TEntry> In(const QString& category) const
    {
        const std::lock_guard guard(Lock());
        QList<TEntry> result;
        for (const TEntry& e : Entries())
            if (e.Category == category)
                result.append(e);
        return result;
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static QList<TEntry>& Entries()
    {
        static QList<TEntry> entries;
        return entries;
    }
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const std::lock_guard guard(Lock());
        Entries().append({type, QString::fromUtf8(context.category ? context.category : ""), text});
    }

    QtMessageHandler fPrevious = nullptr;
};
