#pragma once

#include <QString>

// Builds a complete XHTML 1.0 Strict document: a title, an optional embedded style sheet and a
// body of pre and span elements and text.
class THTMLBuilder
{
public:
    THTMLBuilder();
    ~THTMLBuilder();
    THTMLBuilder(const THTMLBuilder&) = delete;
    THTMLBuilder& operator=(const THTMLBuilder&) = delete;

    // The title, or "Untitled" when none was set.
    QString Title() const;
    void SetTitle(const QString& title) { fTitle = title; }
    const QString& CSS() const { return fCSS; }
    void SetCSS(const QString& css) { fCSS = css; }

    // An opening tag, with a class attribute when ClassName is not empty.
    void OpenPre(const QString& className = QString());
    void OpenSpan(const QString& className = QString());
    void ClosePre();
    void CloseSpan();
    // Appends Text escaped for HTML.
    void AddText(const QString& text);
    // Appends CR LF.
    void NewLine();

    // The body content so far.
    const QString& HTMLFragment() const { return fBodyInner; }
    QString HTMLDocument() const;

private:
    void OpenClassedTag(const QString& tag, const QString& className);

    QString fCSS;
    QString fTitle;
    QString fBodyInner;
};
