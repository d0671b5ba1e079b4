/*
 * Checks a list of event handlers that is called in order, with the list's owner as sender.
 * Handlers come in two kinds, TNotifyEvent with the sender alone and TNotifyEventInfo with extra
 * details, and both share one list. Each handler appends to a string log, so comparing the log
 * shows who ran, in what order and with what. The later tests change or delete the list from
 * inside a handler.
 */
#include "UMultiCastEvents.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The details passed along with an event. Handlers receive them as the base type and cast back to
// read the text.
class TDetails : public IInterface
{
public:
    explicit TDetails(QString what) : fWhat(std::move(what)) {}
    QString fWhat;
};

// A listener whose handlers write what they saw into a shared log.
class TListener
{
public:
    // The log is held by reference, so several listeners can write to one log and it must outlive
    // them.
    TListener(QString name, QStringList& log) : fName(std::move(name)), fLog(log) {}

    void A(void* sender) { Record(QStringLiteral("A"), sender, nullptr); }
    void B(void* sender) { Record(QStringLiteral("B"), sender, nullptr); }
    void C(void* sender) { Record(QStringLiteral("C"), sender, nullptr); }
    void Info(void* sender, const TEventInfo& info)
    {
        Record(QStringLiteral("Info"), sender, info);
    }

    // Null by default, which is the sender expected from a list made without an owner.
    void* fExpectedSender = nullptr;

private:
    void Record(const QString& method, void* sender, const TEventInfo& info)
    {
        EXPECT_EQ(sender, fExpectedSender);
        // The cast gives null for missing details as well as for another type. The entry is then
        // "l.Info", against "l.Info:x" with details.
        const auto details = std::dynamic_pointer_cast<TDetails>(info);
        fLog << fName + u'.' + method +
                    (details ? QStringLiteral(":") + details->fWhat : QString());
    }

    QString fName;
    QStringList& fLog;
};

} // namespace

TEST(MultiCastEvents, CallsHandlersInRegistrationOrderWithOwnerAsSender)
{
    int owner = 0;
    QStringList log;
    TListener l(QStringLiteral("l"), log);
    l.fExpectedSender = &owner;

    TMultiCastEvents events(&owner);
    // The order C, A, Info, B is neither alphabetical nor grouped by kind, so a list that sorted
    // or split its handlers would fail.
    events.AddHandler(TNotifyEvent::Bind<&TListener::C>(&l));
    events.AddHandler(TNotifyEvent::Bind<&TListener::A>(&l));
    events.AddHandler(TNotifyEventInfo::Bind<&TListener::Info>(&l));
    events.AddHandler(TNotifyEvent::Bind<&TListener::B>(&l));
    EXPECT_EQ(events.Count(), 4);

    events.TriggerEvents(std::make_shared<TDetails>(QStringLiteral("x")));
    EXPECT_EQ(log, (QStringList{"l.C", "l.A", "l.Info:x", "l.B"})); // plain ones never see x

    log.clear();
    // Bind makes a new handler here, which still finds the registered one: object and method are
    // compared, not the handler instance.
    events.RemoveHandler(TNotifyEvent::Bind<&TListener::A>(&l));
    events.TriggerEvents();
    EXPECT_EQ(log, (QStringList{"l.C", "l.Info", "l.B"}));
}

TEST(MultiCastEvents, SameHandlerIsRegisteredOnce)
{
    QStringList log;
    TListener first(QStringLiteral("1"), log), second(QStringLiteral("2"), log);
    TMultiCastEvents events;

    events.AddHandler(TNotifyEvent::Bind<&TListener::A>(&first));
    events.AddHandler(TNotifyEvent::Bind<&TListener::A>(&first));
    events.AddHandler(
        TNotifyEvent::Bind<&TListener::A>(&second)); // another object: another handler
    EXPECT_EQ(events.Count(), 2);

    // One identity given as each kind: the first registration stays.
    int tag = 0;
    // The two pointers are the identity and the callable plays no part. The second lambda is
    // therefore dropped, and "info" does not reach the log.
    events.AddHandler(TNotifyEvent(&first, &tag, [&](void*) { log << "plain"; }));
    events.AddHandler(
        TNotifyEventInfo(&first, &tag, [&](void*, const TEventInfo&) { log << "info"; }));
    EXPECT_EQ(events.Count(), 3);
    events.TriggerEvents();
    EXPECT_EQ(log, (QStringList{"1.A", "2.A", "plain"}));

    // Removing by either kind finds it; removing what is not there changes nothing.
    events.RemoveHandler(TNotifyEventInfo(&first, &tag, [](void*, const TEventInfo&) {}));
    EXPECT_EQ(events.Count(), 2);
    // Neither of these matches: the first has a registered object with another method, the second
    // the registered tag with another object. Both parts must agree.
    events.RemoveHandler(TNotifyEvent::Bind<&TListener::B>(&first));
    events.RemoveHandler(TNotifyEvent(&second, &tag, [](void*) {}));
    EXPECT_EQ(events.Count(), 2);
}

TEST(MultiCastEvents, HandlersMayChangeTheListWhileBeingCalled)
{
    QStringList log;
    TMultiCastEvents events;
    // These variables serve only by their addresses, as identities for the handlers.
    int self = 0, later = 0, added = 0;

    const TNotifyEvent addedHandler(&added, &added, [&](void*) { log << "added"; });
    const TNotifyEvent laterHandler(&later, &later, [&](void*) { log << "later"; });
    events.AddHandler(TNotifyEvent(&self, &self, [&](void*) {
        log << "self";
        // A null callable is enough, since the lookup goes by the two pointers. The lambda still
        // reads its captures after this call, so the running callable has to last until it
        // returns.
        events.RemoveHandler(TNotifyEvent(&self, &self, nullptr)); // destroys this very callable
        events.RemoveHandler(laterHandler);
        events.AddHandler(addedHandler);
    }));
    events.AddHandler(laterHandler);

    events.TriggerEvents();
    EXPECT_EQ(log, (QStringList{"self"})); // "later" was removed before its turn
    // The one handler left is "added". It was not called in the round that added it, but runs in
    // the next one.
    EXPECT_EQ(events.Count(), 1);
    events.TriggerEvents();
    EXPECT_EQ(log, (QStringList{"self", "added"}));
}

TEST(MultiCastEvents, AHandlerMayFreeTheListCallingIt)
{
    QStringList log;
    // The list is on the heap so that the handler can delete it during its own call.
    auto* events = new TMultiCastEvents;
    int a = 0, b = 0;
    events->AddHandler(TNotifyEvent(&a, &a, [&](void*) {
        log << "a";
        // The delete comes last, so the lambda reads no capture afterwards.
        delete events;
    }));
    events->AddHandler(TNotifyEvent(&b, &b, [&](void*) { log << "b"; }));
    // Once the first handler returns, the list is gone: TriggerEvents must stop without touching
    // its members, and "b" is not called.
    events->TriggerEvents();
    EXPECT_EQ(log, (QStringList{"a"}));
}
