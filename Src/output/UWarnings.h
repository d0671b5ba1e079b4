#pragma once

#include "IntfCommon.h"
#include "UBaseObjects.h"

#include <QList>
#include <QString>
#include <memory>

class ISettingsSection;

// A compiler warning that generated units switch on or off. Valid when it has a symbol and a
// minimum compiler version of at least 14; a default-made warning is not valid, and reading its
// symbol or version is an assertion failure.
class TWarning
{
public:
    static constexpr float MinSupportedCompiler = 14.0f;

    TWarning() = default;
    TWarning(const QString& symbol, float minCompiler, bool state);

    // The warning's name as the compiler knows it, for example "UNSAFE_TYPE".
    QString Symbol() const;
    // The lowest CompilerVersion that knows the warning.
    float MinCompiler() const;
    void SetMinCompiler(float value);
    // True switches the warning on.
    bool State() const { return fState; }
    void SetState(bool value) { fState = value; }
    bool IsValid() const;

private:
    QString fSymbol;
    float fMinCompiler = 0.0f;
    bool fState = false;
};

// The user's list of warnings, in the order added, with the flag that says whether generated
// units get the directive block at all. Symbols compare ignoring case.
class IWarnings : public virtual IInterface
{
public:
    // AWarning must be valid and its symbol new to the list (else EBug).
    virtual void Add(const TWarning& warning) = 0;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool Contains(const QString& symbol) const = 0;
    // Removes the warning with Warning's symbol, when present.
    virtual void Delete(const TWarning& warning) = 0;
    // The compiler-directive block, lines ended by CR LF; empty when disabled or empty.
    virtual QString Render() const = 0;
    virtual TWarning GetItem(int idx) const = 0;
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool value) = 0;
    // Iteration in list order.
    virtual QList<TWarning>::const_iterator begin() const = 0;
    virtual QList<TWarning>::const_iterator end() const = 0;

    TWarning operator[](int idx) const { return GetItem(idx); }
};

class TWarnings : public IWarnings, public IAssignable
{
public:
    TWarnings() = default;

    // The warnings the program suggests, all switched off, with the block disabled.
    static std::shared_ptr<IWarnings> Defaults();

    void Add(const TWarning& warning) override;
    void Clear() override;
    int Count() const override;
    bool IsEmpty() const override;
    bool Contains(const QString& symbol) const override;
    void Delete(const TWarning& warning) override;
    QString Render() const override;
    TWarning GetItem(int idx) const override;
    bool GetEnabled() const override;
    void SetEnabled(bool value) override;
    QList<TWarning>::const_iterator begin() const override;
    QList<TWarning>::const_iterator end() const override;

    // Copies the warnings, in order, and the Enabled flag of Src, which must support IWarnings.
    void Assign(const IInterface& src) override;

private:
    qsizetype IndexOf(const QString& symbol) const;

    QList<TWarning> fItems;
    bool fEnabled = false;
};

// Stores the warnings in the code-generation preferences.
class TWarningsPersist : public TNoConstructObject
{
public:
    // Entries without a symbol or repeating one are dropped; a version below 14 reads as 14.
    static void Load(const ISettingsSection& storage, IWarnings& warnings);
    // Writes the keys, then saves the section.
    static void Save(ISettingsSection& storage, const IWarnings& warnings);
};
