#pragma once

#include "FmGenericOKDlg.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// "Proxy Server Configuration": edits settings section "ProxyServer", which every web request
// reads. The password is stored enciphered and never appears in a message.
class TProxyServerDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // True when closed with OK; the settings were then saved.
    static bool Execute(QWidget* owner);

protected:
    explicit TProxyServerDlg(QWidget* owner = nullptr);

    void ArrangeForm() override;
    void InitForm() override;

private:
    void OKClicked();
    // Raises EDataEntry naming the faulty control.
    void Validate() const;
    void Save() const;
    void UpdateControls();

    QCheckBox* cbUseProxy;
    QGroupBox* gbProxy;
    QLabel* lblIPAddress;
    QLabel* lblPort;
    QLabel* lblUserName;
    QLabel* lblPassword1;
    QLabel* lblPassword2;
    QLabel* lblIPAddressReq;
    QLabel* lblPortReq;
    QLabel* lblReqSign;
    QLabel* lblReqNote;
    QLineEdit* edIPAddress;
    QLineEdit* edPort;
    QLineEdit* edUserName;
    QLineEdit* edPassword1;
    QLineEdit* edPassword2;
};
