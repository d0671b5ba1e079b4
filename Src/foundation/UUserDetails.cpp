/*
 * Holds a trimmed name and email pair and moves it to and from a settings section. The constructor
 * and setters trim, so IsNul and ToString can test for emptiness and treat blank input as missing.
 * Update builds on Load and Save, changing just the parts that were given.
 */
#include "UUserDetails.h"

#include "USettings.h"
#include "UStrUtils.h"
#include "USystemInfo.h"

namespace
{
const QString kName = QStringLiteral("Name");
const QString kEmail = QStringLiteral("Email");
} // namespace

TUserDetails::TUserDetails(const QString& name, const QString& email)
    : fName(StrTrim(name)), fEmail(StrTrim(email))
{
}

TUserDetails TUserDetails::Create(const QString& name, const QString& email)
{
    return TUserDetails(name, email);
}

void TUserDetails::SetName(const QString& name)
{
    fName = StrTrim(name);
}

void TUserDetails::SetEmail(const QString& email)
{
    fEmail = StrTrim(email);
}

void TUserDetails::Assign(const TUserDetails& src)
{
    SetName(src.Name());
    SetEmail(src.Email());
}

void TUserDetails::Clear()
{
    fName.clear();
    fEmail.clear();
}

bool TUserDetails::IsNul() const
{
    return fName.isEmpty() && fEmail.isEmpty();
}

QString TUserDetails::ToString() const
{
    QString result = fName;
    if (!fEmail.isEmpty()) {
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        result += QLatin1Char('<') + fEmail + QLatin1Char('>');
    }
    return result;
}

TUserDetails TUserDetailsPersist::Load()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssUserInfo);
    QString name = StrTrim(section->GetString(kName, QString()));
    // Trimmed before the test so that a stored name of blanks also falls back to the user name.
    if (name.isEmpty())
        name = StrTrim(TComputerInfo::UserName());
    return TUserDetails::Create(name, section->GetString(kEmail, QString()));
}

void TUserDetailsPersist::Save(const TUserDetails& info)
{
    const auto section = Settings()->EmptySection(TSettingsSectionId::ssUserInfo);
    section->SetString(kName, info.Name());
    section->SetString(kEmail, info.Email());
    section->Save();
}

void TUserDetailsPersist::Update(const TUserDetails& info)
{
    // Starts from the stored pair because Save writes both values. Load fills in a missing name,
    // so an update of the email alone stores that user name as well.
    TUserDetails stored = Load();
    if (!info.Name().isEmpty())
        stored.SetName(info.Name());
    if (!info.Email().isEmpty())
        stored.SetEmail(info.Email());
    Save(stored);
}
