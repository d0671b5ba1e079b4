#pragma once

#include "IntfCommon.h"

#include <QString>
#include <QStringList>
#include <memory>

// The reference-counted list of strings that units pass to each other for names, lines, unit
// lists and IDs. Comparisons (IndexOf, Contains, Sort) are locale-aware and ignore case until
// SetCaseSensitive(true). An index outside 0..Count()-1 given to Delete, GetItem or SetItem
// raises EStringListError (UDelphiRTL.h); test with IsValidIndex first where it may be so.
class IStringList : public virtual IInterface
{
public:
    // Appends Str and returns its index.
    virtual int Add(const QString& Str) = 0;
    // Appends every string of Strs, in order (also serves for arrays of strings).
    virtual void Add(const QStringList& Strs) = 0;
    // Appends every string of Strs, in order; a null list adds nothing.
    virtual void Add(const std::shared_ptr<IStringList>& Strs) = 0;
    // Appends the pieces of Str split at Delim, as StrExplode does with the same options.
    virtual void Add(const QString& Str, const QString& Delim, bool AllowEmpty,
                     bool Trim = false) = 0;
    // Clear, then Add(Text, Delim, AllowEmpty, Trim).
    virtual void SetText(const QString& Text, const QString& Delim, bool AllowEmpty,
                         bool Trim = false) = 0;
    // The items joined with Glue, as StrJoin does.
    virtual QString GetText(const QString& Glue, bool AllowEmpty) const = 0;
    virtual void Clear() = 0;
    // Index of the first item equal to Str under the current case rule; -1 when absent.
    virtual int IndexOf(const QString& Str) const = 0;
    virtual bool Contains(const QString& Str) const = 0;
    virtual int Count() const = 0;
    virtual void Delete(int Idx) = 0;
    virtual QString GetItem(int Idx) const = 0;
    virtual void SetItem(int Idx, const QString& Str) = 0;
    virtual bool GetCaseSensitive() const = 0;
    virtual void SetCaseSensitive(bool Flag) = 0;
    // Iteration in order: for (const QString& s : *list). Changing the list ends the iteration.
    virtual QStringList::const_iterator begin() const = 0;
    virtual QStringList::const_iterator end() const = 0;
    // With Overwrite SL's content is replaced by the items, else the items are appended to SL.
    virtual void CopyTo(QStringList& SL, bool Overwrite = false) const = 0;
    // With Overwrite the content is replaced by SL's, else SL's strings are appended.
    virtual void CopyFrom(const QStringList& SL, bool Overwrite = false) = 0;
    // 0 <= Idx <= Count() - 1.
    virtual bool IsValidIndex(int Idx) const = 0;
    // A copy of the items in order.
    virtual QStringList ToArray() const = 0;
    // Sorts the items in place, locale-aware, under the current case rule.
    virtual void Sort() = 0;

    // The default indexed property and the CaseSensitive property.
    QString operator[](int Idx) const { return GetItem(Idx); }
    bool CaseSensitive() const { return GetCaseSensitive(); }
};

// IStringList over a QStringList. Every constructor copies its source; none shares storage.
class TIStringList : public IClonable, public IAssignable, public IStringList
{
public:
    TIStringList();
    explicit TIStringList(const QStringList& Strs);
    explicit TIStringList(const std::shared_ptr<IStringList>& Strs);
    explicit TIStringList(const QString& Str);
    TIStringList(const QString& Str, const QString& Delim, bool AllowEmpty, bool Trim = false);
    ~TIStringList() override;

    // IClonable: a new list with the same strings and the default (case-insensitive) case rule.
    std::shared_ptr<IInterface> Clone() const override;
    // IAssignable: replaces the strings with those of Src, which must be an IStringList; the
    // case rule is kept.
    void Assign(const IInterface& Src) override;

    // IStringList
    int Add(const QString& Str) override;
    void Add(const QStringList& Strs) override;
    void Add(const std::shared_ptr<IStringList>& Strs) override;
    void Add(const QString& Str, const QString& Delim, bool AllowEmpty, bool Trim = false) override;
    void SetText(const QString& Text, const QString& Delim, bool AllowEmpty,
                 bool Trim = false) override;
    QString GetText(const QString& Glue, bool AllowEmpty) const override;
    void Clear() override;
    int IndexOf(const QString& Str) const override;
    bool Contains(const QString& Str) const override;
    int Count() const override;
    void Delete(int Idx) override;
    QString GetItem(int Idx) const override;
    void SetItem(int Idx, const QString& Str) override;
    bool GetCaseSensitive() const override;
    void SetCaseSensitive(bool Flag) override;
    QStringList::const_iterator begin() const override;
    QStringList::const_iterator end() const override;
    void CopyTo(QStringList& SL, bool Overwrite = false) const override;
    void CopyFrom(const QStringList& SL, bool Overwrite = false) override;
    bool IsValidIndex(int Idx) const override;
    QStringList ToArray() const override;
    void Sort() override;

private:
    void CheckIndex(int Idx) const;

    QStringList fStrings;
    bool fCaseSensitive = false;
};
