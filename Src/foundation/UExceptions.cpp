/*
 * Gives the program's exceptions a message that can be replaced and copied, and makes copies that
 * can be thrown later with their type kept. Clone creates a blank object of the same class and
 * fills it through the virtual Assign, where each override calls its base before copying its own
 * fields; Raise then throws through the clone's own class. Standard exceptions have no such
 * virtuals, so for them both methods go through a list of exact types.
 */
#include "UExceptions.h"

#include "UFormat.h"

#include <QObject>
#include <new>
#include <stdexcept>
#include <typeinfo>

EAssignable::EAssignable(const QString& msg)
{
    SetMessage(msg);
}

EAssignable::EAssignable(const char* msg)
{
    SetMessage(QString::fromUtf8(msg));
}

// Descendants inherit this constructor, and it copies the message alone: an EValidation built from
// a std::exception reference has no selection, whatever the source held.
EAssignable::EAssignable(const std::exception& e)
{
    EAssignable::Assign(e);
}

QString EAssignable::Fmt(const QString& fmt, const QVariantList& args)
{
    return Format(fmt, args);
}

// what() returns a pointer into fWhat, so the UTF-8 bytes must live as long as the object and
// change together with fMessage.
void EAssignable::SetMessage(const QString& msg)
{
    fMessage = msg;
    fWhat = msg.toUtf8();
}

void EAssignable::Assign(const std::exception& e)
{
    SetMessage(ExceptionMessage(e));
}

QString ExceptionMessage(const std::exception& e)
{
    if (auto* a = dynamic_cast<const EAssignable*>(&e))
        return a->Message();
    return QString::fromUtf8(e.what());
}

void Assert(bool condition, const QString& msg)
{
    if (!condition)
        throw EAssertionFailed(msg);
}

EValidation::EValidation(const QString& msg, const TSelection& selection) : EPelorin(msg)
{
    SetSelection(selection);
}

EValidation EValidation::CreateFmt(const QString& fmt, const QVariantList& args,
                                   const TSelection& selection)
{
    return EValidation(Format(fmt, args), selection);
}

void EValidation::SetSelection(const TSelection& selection)
{
    fSelection = selection;
    fHasSelection = true;
}

void EValidation::Assign(const std::exception& e)
{
    auto* v = dynamic_cast<const EValidation*>(&e);
    // Must come before the base call and the reads through v: a source of another class then
    // raises EAssertionFailed and leaves this object unchanged.
    Assert(v != nullptr, QString::fromUtf8(ClassName()) + ".Assign: E must be a EValidation");
    EPelorin::Assign(e);
    // Copied field by field, because Selection() throws when the source has no selection.
    fHasSelection = v->fHasSelection;
    fSelection = v->fSelection;
}

TSelection EValidation::Selection() const
{
    Assert(fHasSelection,
           QString::fromUtf8(ClassName()) + ".GetPosition: Can't read Selection property");
    return fSelection;
}

// fCtrl is a QPointer, so Ctrl() returns null once the control has been destroyed.
EDataEntry::EDataEntry(const QString& msg, QObject* ctrl) : EValidation(msg), fCtrl(ctrl) {}

EDataEntry::EDataEntry(const QString& msg, QObject* ctrl, const TSelection& selection)
    : EValidation(msg, selection), fCtrl(ctrl)
{
}

EDataEntry EDataEntry::CreateFmt(const QString& fmt, const QVariantList& args, QObject* ctrl)
{
    return EDataEntry(Format(fmt, args), ctrl);
}

EDataEntry EDataEntry::CreateFmt(const QString& fmt, const QVariantList& args, QObject* ctrl,
                                 const TSelection& selection)
{
    return EDataEntry(Format(fmt, args), ctrl, selection);
}

void EDataEntry::Assign(const std::exception& e)
{
    auto* d = dynamic_cast<const EDataEntry*>(&e);
    Assert(d != nullptr, QString::fromUtf8(ClassName()) + ".Assign: E must be a EDataEntry");
    EValidation::Assign(e);
    fCtrl = d->fCtrl;
}

namespace
{
// Compares the dynamic type itself, not its bases: a std::out_of_range does not match
// std::logic_error, so the order of the lists below does not matter.
template <class T> bool IsExactly(const std::exception& e)
{
    return typeid(e) == typeid(T);
}
} // namespace

std::unique_ptr<std::exception> TExceptionHelper::Clone(const std::exception& exObj)
{
    if (auto* a = dynamic_cast<const EAssignable*>(&exObj)) {
        // NewBlank and Assign are both virtual, so a descendant that adds fields must override
        // Assign, or its clones lose them.
        std::unique_ptr<EAssignable> clone(a->NewBlank());
        clone->Assign(exObj);
        return clone;
    }
    const std::string what = exObj.what();
#define PELORIN_CLONE_STD(T)                                                                       \
    if (IsExactly<T>(exObj))                                                                       \
        return std::make_unique<T>(what);
    PELORIN_CLONE_STD(std::runtime_error)
    PELORIN_CLONE_STD(std::logic_error)
    PELORIN_CLONE_STD(std::invalid_argument)
    PELORIN_CLONE_STD(std::out_of_range)
    PELORIN_CLONE_STD(std::length_error)
    PELORIN_CLONE_STD(std::domain_error)
    PELORIN_CLONE_STD(std::range_error)
    PELORIN_CLONE_STD(std::overflow_error)
    PELORIN_CLONE_STD(std::underflow_error)
#undef PELORIN_CLONE_STD
    if (IsExactly<std::bad_alloc>(exObj))
        return std::make_unique<std::bad_alloc>();
    // Other types, such as std::system_error, keep only their text and become a plain
    // runtime_error.
    return std::make_unique<std::runtime_error>(what);
}

void TExceptionHelper::Raise(const std::exception& clone)
{
    if (auto* a = dynamic_cast<const EAssignable*>(&clone))
        a->Raise();
// A throw expression uses the static type, hence the cast; the exact match beforehand keeps a more
// derived object from being sliced.
#define PELORIN_RAISE_STD(T)                                                                       \
    if (IsExactly<T>(clone))                                                                       \
        throw static_cast<const T&>(clone);
    PELORIN_RAISE_STD(std::logic_error)
    PELORIN_RAISE_STD(std::invalid_argument)
    PELORIN_RAISE_STD(std::out_of_range)
    PELORIN_RAISE_STD(std::length_error)
    PELORIN_RAISE_STD(std::domain_error)
    PELORIN_RAISE_STD(std::range_error)
    PELORIN_RAISE_STD(std::overflow_error)
    PELORIN_RAISE_STD(std::underflow_error)
    PELORIN_RAISE_STD(std::bad_alloc)
#undef PELORIN_RAISE_STD
    throw std::runtime_error(clone.what());
}
