#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstring>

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
    void CloseSpan() { AddHTML(u"</span>"); }
    // Appends Text escaped for HTML.
    void AddText(QStringView text);
    // Appends HTML that is already safe, such as a tag made by MakeTag, as it stands. For
    // callers that write the same tags over and over and make them once.
    void AddHTML(QStringView html)
    {
        std::memcpy(Room(html.size()), html.utf16(), std::size_t(html.size()) * sizeof(char16_t));
        fLength += html.size();
    }
    // Appends CR LF.
    void NewLine();

    // The body content so far.
    const QString& HTMLFragment() const;
    QString HTMLDocument() const;
    // HTMLDocument encoded as UTF-8, made without a copy of the body in between.
    QByteArray HTMLDocumentUTF8() const;

private:
    void OpenClassedTag(const QString& tag, const QString& className);
    // Where the next Count characters of the body go; they count once fLength is moved on.
    char16_t* Room(qsizetype count)
    {
        if (fRoom - fLength <= count) // never a null pointer, even for nothing
            Grow(count);
        return fBody + fLength;
    }
    void Grow(qsizetype count);
    // The document around the body.
    QString DocumentHead() const;
    static QString DocumentTail();

    QString fCSS;
    QString fTitle;
    // The body is written straight into the characters of fBodyInner, which is kept longer than
    // what has been written: its first fLength characters are the body. fBody points at its
    // characters while the builder alone holds them, with room for fRoom characters in all.
    mutable QString fBodyInner;
    mutable char16_t* fBody = nullptr;
    mutable qsizetype fRoom = 0;
    qsizetype fLength = 0;
};
