#pragma once

#include "UBaseObjects.h"
#include "UStructs.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <exception>
#include <memory>

class QObject;

// Every class in the exception tree declares itself with this macro: it names the class (assertion
// texts and error reports use the name), lets a copy of the exact class be made, and lets a copy be
// raised again with its own type intact.
#define PELORIN_EXCEPTION_CLASS(Class, Base)                                                       \
public:                                                                                            \
    using Base::Base;                                                                              \
    Class() = default;                                                                             \
    const char* ClassName() const override                                                         \
    {                                                                                              \
        return #Class;                                                                             \
    }                                                                                              \
    EAssignable* NewBlank() const override                                                         \
    {                                                                                              \
        return new Class();                                                                        \
    }                                                                                              \
    [[noreturn]] void Raise() const override                                                       \
    {                                                                                              \
        throw *this;                                                                               \
    }                                                                                              \
                                                                                                   \
private:

// Base of the program's exceptions: a message that can be copied from any other exception.
class EAssignable : public std::exception
{
public:
    EAssignable() = default;
    explicit EAssignable(const QString& msg);
    explicit EAssignable(const char* msg);
    explicit EAssignable(const std::exception& e); // blank, then Assign(e)
    ~EAssignable() override = default;

    // A message built with the program's Format rules.
    static QString Fmt(const QString& fmt, const QVariantList& args);

    const QString& Message() const { return fMessage; }
    void SetMessage(const QString& msg);
    const char* what() const noexcept override { return fWhat.constData(); }

    // Copies whatever this class copies from E; the base copies the message of any exception.
    virtual void Assign(const std::exception& e);

    virtual const char* ClassName() const { return "EAssignable"; }
    virtual EAssignable* NewBlank() const { return new EAssignable(); }
    [[noreturn]] virtual void Raise() const { throw *this; }

private:
    QString fMessage;
    QByteArray fWhat;
};

// The text of any exception: our own message, or what() read as UTF-8.
QString ExceptionMessage(const std::exception& e);

// A state that must never occur.
class EBug : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EBug, EAssignable)
};

// Base of every error that is reported to the user.
class EPelorin : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EPelorin, EAssignable)
};

// A failed precondition. Active in every build.
class EAssertionFailed : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EAssertionFailed, EAssignable)
};

// Building a class that may not be built that way.
class ENoConstructException : public EBug
{
    PELORIN_EXCEPTION_CLASS(ENoConstructException, EBug)
};

// Throws EAssertionFailed with Msg unless Condition holds.
void Assert(bool condition, const QString& msg);
inline void Assert(bool condition, const char* msg)
{
    if (!condition)
        Assert(false, QString::fromUtf8(msg));
}

// An error in user-entered text, optionally naming the faulty span.
class EValidation : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EValidation, EPelorin)
public:
    EValidation(const QString& msg, const TSelection& selection);
    static EValidation CreateFmt(const QString& fmt, const QVariantList& args,
                                 const TSelection& selection);

    void Assign(const std::exception& e) override;
    bool HasSelection() const { return fHasSelection; }
    TSelection Selection() const;

protected:
    void SetSelection(const TSelection& selection);

private:
    TSelection fSelection;
    bool fHasSelection = false;
};

// A validation error that also names the control whose entry is wrong.
class EDataEntry : public EValidation
{
    PELORIN_EXCEPTION_CLASS(EDataEntry, EValidation)
public:
    EDataEntry(const QString& msg, QObject* ctrl);
    EDataEntry(const QString& msg, QObject* ctrl, const TSelection& selection);
    static EDataEntry CreateFmt(const QString& fmt, const QVariantList& args, QObject* ctrl);
    static EDataEntry CreateFmt(const QString& fmt, const QVariantList& args, QObject* ctrl,
                                const TSelection& selection);

    void Assign(const std::exception& e) override;
    QObject* Ctrl() const { return fCtrl.data(); }

private:
    QPointer<QObject> fCtrl;
};

class TExceptionHelper : public TNoConstructObject
{
public:
    // A new exception of the very class of ExObj with everything that class copies. Exceptions
    // from outside the program's tree keep their class where it is a standard one we know, and
    // always their message.
    static std::unique_ptr<std::exception> Clone(const std::exception& exObj);

    // Throws a clone made by Clone with its own type intact.
    [[noreturn]] static void Raise(const std::exception& clone);
};
