#pragma once

#include "UBaseObjects.h"

#include <QString>

// The user's name and e-mail address, used by code export, import and submission. Every
// assignment trims white space from both ends.
class TUserDetails
{
public:
    TUserDetails() = default;
    TUserDetails(const QString& name, const QString& email);
    static TUserDetails Create(const QString& name, const QString& email);

    const QString& Name() const { return fName; }
    void SetName(const QString& name);
    const QString& Email() const { return fEmail; }
    void SetEmail(const QString& email);

    void Assign(const TUserDetails& src);
    void Clear();
    bool IsNul() const;
    // "Name <email>", or just the name, or just "<email>"; empty when nul.
    QString ToString() const;

private:
    QString fName;
    QString fEmail;
};

// Keeps the user details in settings section "UserInfo", items "Name" and "Email".
class TUserDetailsPersist : public TNoConstructObject
{
public:
    // The stored details; with no stored name, the name of the user the program runs as.
    static TUserDetails Load();
    // Replaces the whole section with the two values.
    static void Save(const TUserDetails& info);
    // Replaces only the values of Info that are not empty, keeping the other stored one.
    static void Update(const TUserDetails& info);
};
