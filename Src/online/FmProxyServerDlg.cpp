/*
 * Edits the stored proxy settings in a modal OK dialog. InitForm loads them from the settings
 * section into the edits, UpdateControls enables the details only while the check box is ticked,
 * and OKClicked runs Validate and then Save, closing with mrOk only when neither raises. Typing in
 * the address and port edits is filtered key by key, while Validate judges the whole text, so text
 * that arrives by pasting is checked as well.
 */
#include "FmProxyServerDlg.h"

#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UMessageBox.h"
#include "USettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
constexpr int EditLeft = 130;
constexpr int EditWidth = 160;

// Lets through only the keys Allowed accepts (and editing keys); a refused character beeps.
class TKeyFilter : public QObject
{
public:
    using TAllowed = std::function<bool(const QLineEdit* edit, QChar ch)>;
    // The edit owns its filter as QObject parent, which is why callers can create one with new and
    // drop the pointer.
    TKeyFilter(QLineEdit* edit, TAllowed allowed) : QObject(edit), fAllowed(std::move(allowed))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without a printable character (arrows, Backspace, Delete, shortcuts) pass.
        if (text.size() != 1 || !text.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // False lets the event go on to the edit; the true below swallows the key press.
        if (fAllowed(static_cast<QLineEdit*>(watched), text.at(0)))
            return false;
        QApplication::beep();
        return true;
    }

private:
    TAllowed fAllowed;
};

// ASCII digits only; QChar::isDigit would also accept the decimal digits of other scripts.
bool IsDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Four whole numbers from 0 to 255 between dots; empty pieces between dots are not counted.
bool IsValidIPAddress(const QString& address)
{
    const QStringList parts = address.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255 || !std::all_of(part.begin(), part.end(), IsDigit))
            return false;
    }
    return true;
}

QLabel* NewLabel(const QString& text, QWidget* parent, const char* name, QLineEdit* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel* NewRequiredMark(QWidget* parent, const char* name)
{
    QLabel* mark = NewLabel(QStringLiteral("*"), parent, name);
    QPalette red = mark->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    mark->setPalette(red);
    QFont font = mark->font();
    TFontHelper::SetDefaultBaseFont(font);
    mark->setFont(font);
    return mark;
}

QLineEdit* NewEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}
} // namespace

bool TProxyServerDlg::Execute(QWidget* owner)
{
    TProxyServerDlg dlg(owner);
    return dlg.ShowModal() == TModalResult::mrOk;
}

TProxyServerDlg::TProxyServerDlg(QWidget* owner) : TGenericOKDlg(owner)
{
    setObjectName(QStringLiteral("ProxyServerDlg"));
    setWindowTitle(QStringLiteral("Proxy Server Configuration"));
    btnHelp->hide();

    cbUseProxy = new QCheckBox(QStringLiteral("&Use proxy server"), pnlBody);
    cbUseProxy->setObjectName(QStringLiteral("cbUseProxy"));
    connect(cbUseProxy, &QCheckBox::toggled, this, &TProxyServerDlg::UpdateControls);

    gbProxy = new QGroupBox(QStringLiteral("Proxy server details"), pnlBody);
    gbProxy->setObjectName(QStringLiteral("gbProxy"));
    edIPAddress = NewEdit(gbProxy, "edIPAddress");
    edIPAddress->setMaxLength(15);
    edPort = NewEdit(gbProxy, "edPort");
    edPort->setMaxLength(5);
    edUserName = NewEdit(gbProxy, "edUserName");
    edPassword1 = NewEdit(gbProxy, "edPassword1");
    edPassword2 = NewEdit(gbProxy, "edPassword2");
    for (QLineEdit* ed : {edPassword1, edPassword2}) {
        ed->setEchoMode(QLineEdit::Password);
        ed->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText);
    }
    lblIPAddress = NewLabel(QStringLiteral("&IP address:"), gbProxy, "lblIPAddress", edIPAddress);
    lblPort = NewLabel(QStringLiteral("&Port:"), gbProxy, "lblPort", edPort);
    lblUserName = NewLabel(QStringLiteral("User &name:"), gbProxy, "lblUserName", edUserName);
    lblPassword1 = NewLabel(QStringLiteral("Pass&word:"), gbProxy, "lblPassword1", edPassword1);
    lblPassword2 =
        NewLabel(QStringLiteral("&Confirm password:"), gbProxy, "lblPassword2", edPassword2);
    lblIPAddressReq = NewRequiredMark(gbProxy, "lblIPAddressReq");
    lblPortReq = NewRequiredMark(gbProxy, "lblPortReq");
    lblReqSign = NewRequiredMark(gbProxy, "lblReqSign");
    lblReqNote = NewLabel(QStringLiteral("= required field."), gbProxy, "lblReqNote");

    new TKeyFilter(edIPAddress, [](const QLineEdit* edit, QChar ch) {
        if (IsDigit(ch))
            return true;
        if (ch != QLatin1Char('.'))
            return false;
        // A dot may not start the address, nor make a fifth part.
        const QString before = edit->text().left(edit->cursorPosition());
        return !before.isEmpty() && edit->text().count(QLatin1Char('.')) < 3;
    });
    new TKeyFilter(edPort, [](const QLineEdit*, QChar ch) { return IsDigit(ch); });

    // Drops the clicked connections that lead to this dialog, so that OKClicked alone decides
    // whether it closes. This has to come before the connect below, which it would otherwise undo
    // as well.
    QObject::disconnect(btnOK, &QPushButton::clicked, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TProxyServerDlg::OKClicked);
}

void TProxyServerDlg::ArrangeForm()
{
    cbUseProxy->adjustSize();
    cbUseProxy->move(0, 0);
    const int top = 24;
    int y = top;
    // Places one line of the form at y and moves y on by the edit's height plus 8. The label is
    // centred against the edit: heights of 22 and 14 put it 4 pixels lower. A null mark leaves the
    // line without an asterisk.
    const auto row = [&](QLabel* label, QLineEdit* edit, QLabel* mark) {
        edit->setGeometry(EditLeft, y, EditWidth, edit->sizeHint().height());
        label->adjustSize();
        label->move(10, y + (edit->height() - label->height()) / 2);
        if (mark) {
            mark->adjustSize();
            mark->move(EditLeft + EditWidth + 4, label->y());
        }
        y += edit->height() + 8;
    };
    row(lblIPAddress, edIPAddress, lblIPAddressReq);
    row(lblPort, edPort, lblPortReq);
    row(lblUserName, edUserName, nullptr);
    row(lblPassword1, edPassword1, nullptr);
    row(lblPassword2, edPassword2, nullptr);
    lblReqSign->adjustSize();
    lblReqNote->adjustSize();
    lblReqSign->move(10, y);
    TCtrlArranger::MoveToRightOf(lblReqSign, lblReqNote, 2);
    lblReqNote->move(lblReqNote->x(), y);
    // 130 + 160 + 24 = 314; the marks start at 294, 4 pixels right of the edits, and need room
    // before the frame.
    const int groupWidth = EditLeft + EditWidth + 24;
    gbProxy->setGeometry(0, TCtrlArranger::BottomOf(cbUseProxy, 8), groupWidth,
                         TCtrlArranger::BottomOf(lblReqNote, 10));
    pnlBody->resize(groupWidth, TCtrlArranger::BottomOf(gbProxy));
    TGenericOKDlg::ArrangeForm();
}

void TProxyServerDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssProxyServer);
    cbUseProxy->setChecked(section->GetBoolean(QStringLiteral("UseProxy"), false));
    edIPAddress->setText(section->GetString(QStringLiteral("IPAddress")));
    edPort->setText(section->GetString(QStringLiteral("Port")));
    edUserName->setText(section->GetString(QStringLiteral("UserName")));
    const QString password = section->GetEncryptedString(QStringLiteral("Password"));
    // Both edits get the stored password, so pressing OK without touching them passes the
    // comparison in Validate.
    edPassword1->setText(password);
    edPassword2->setText(password);
    // setChecked emits toggled only on a change. When the stored value is false the box was clear
    // already, so the group has to be disabled here.
    UpdateControls();
}

void TProxyServerDlg::UpdateControls()
{
    // A disabled group box disables every control inside it.
    gbProxy->setEnabled(cbUseProxy->isChecked());
}

// Checks in the order of the form and raises at the first fault. With the box clear nothing is
// checked, though Save still stores what the edits hold.
void TProxyServerDlg::Validate() const
{
    if (!cbUseProxy->isChecked())
        return;
    const QString address = edIPAddress->text().trimmed();
    if (address.isEmpty())
        throw EDataEntry(QStringLiteral("IP address must be specified"), edIPAddress);
    if (!IsValidIPAddress(address))
        throw EDataEntry(QStringLiteral("Invalid IP address"), edIPAddress);
    const QString port = edPort->text().trimmed();
    if (port.isEmpty())
        throw EDataEntry(QStringLiteral("Port must be specified"), edPort);
    bool ok = false;
    const int portNum = port.toInt(&ok);
    // The digit test refuses signs, so "+80" fails although toInt reads it as 80. Port 0 is
    // accepted.
    if (!ok || portNum < 0 || portNum > 65535 || !std::all_of(port.begin(), port.end(), IsDigit))
        throw EDataEntry(QStringLiteral("Port must be in range 0..65535"), edPort);
    // A user name without a password is allowed; a password without a user name is not.
    if (!edPassword1->text().isEmpty() && edUserName->text().trimmed().isEmpty())
        throw EDataEntry(QStringLiteral("User name must be specified"), edUserName);
    if (edPassword1->text() != edPassword2->text())
        throw EDataEntry(QStringLiteral("Passwords are not the same. Please re-enter."),
                         edPassword1);
}

// Writes all five values and then stores them with the section's own Save. The text fields are
// trimmed as in Validate, so what was checked is what is stored; the password is kept exactly as
// typed.
void TProxyServerDlg::Save() const
{
    auto section = Settings()->EmptySection(TSettingsSectionId::ssProxyServer);
    section->SetBoolean(QStringLiteral("UseProxy"), cbUseProxy->isChecked());
    section->SetString(QStringLiteral("IPAddress"), edIPAddress->text().trimmed());
    section->SetString(QStringLiteral("Port"), edPort->text().trimmed());
    section->SetString(QStringLiteral("UserName"), edUserName->text().trimmed());
    section->SetEncryptedString(QStringLiteral("Password"), edPassword1->text());
    section->Save();
}

void TProxyServerDlg::OKClicked()
{
    try {
        Validate();
        Save();
    } catch (const EDataEntry& e) {
        // The faulty edit gets the focus and has its text selected before the message appears, so
        // typing replaces the entry once the message is closed. An exception without a widget only
        // shows its text.
        if (auto* ctrl = qobject_cast<QWidget*>(e.Ctrl())) {
            ctrl->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(ctrl))
                edit->selectAll();
        }
        TMessageBox::Error(this, e.Message());
        return;
    } catch (const EPelorin& e) {
        TMessageBox::Error(this, e.Message());
        return;
    }
    // Reached only when Validate and Save have both returned; Execute turns mrOk into true.
    SetModalResult(TModalResult::mrOk);
}
