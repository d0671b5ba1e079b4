#pragma once

#include <QFrame>

class QTextEdit;
class TRTF;
class TShowCaseCtrl;

// Shows an RTF document as an example that the user looks at but cannot click into, select or
// scroll: the preference pages show how their settings look with it.
class TRTFShowCaseFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TRTFShowCaseFrame(QWidget* parent);

    QTextEdit* RichEdit() const { return reView; }
    // Shows the document, read by the program's own RTF reader.
    void Load(const TRTF& rtf);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTextEdit* reView;
    TShowCaseCtrl* fShowCase;
};
