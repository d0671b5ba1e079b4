#pragma once

#include "UHTMLUtils.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>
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
    void CloseSpan() { AddHTML(QUtf8StringView("</span>")); }
    // Appends Text escaped for HTML.
    void AddText(QStringView text)
    {
        // The highlighter adds every token of the source, most of them a few characters of
        // plain ASCII: those are copied here; the rest is written in one go.
        if (text.size() > cSafeHTMLTextStep) {
            AddLongText(text);
            return;
        }
        char* begin = Room(text.size() * cMaxSafeHTMLCharLength);
        if (text.size() < 8) {
            const char16_t* const p = text.utf16();
            qsizetype i = 0;
            while (i < text.size() && p[i] < 128 && cPlainHTMLASCII[p[i]]) {
                begin[i] = char(p[i]);
                ++i;
            }
            fLength += i;
            if (i == text.size())
                return;
            begin += i;
            text = text.sliced(i); // at a character that needs escaping: no pair is split
        }
        fLength += WriteSafeHTMLTextUTF8(begin, text) - begin;
    }
    // Appends HTML that is already safe, such as a tag made by MakeTag, as it stands.
    void AddHTML(QStringView html);
    // The same for HTML encoded as UTF-8 already, for callers that write the same tags over and
    // over and make them once.
    void AddHTML(QUtf8StringView html)
    {
        std::memcpy(Room(html.size()), html.data(), std::size_t(html.size()));
        fLength += html.size();
    }
    // Appends CR LF.
    void NewLine();
    // For a writer of many small pieces: room for Count more bytes at the end of the body, to be
    // filled from the pointer returned and then counted with Commit(end of what was written).
    char* Room(qsizetype count)
    {
        if (fRoom - fLength <= count) // never a null pointer, even for nothing
            Grow(count);
        return fBody + fLength;
    }
    void Commit(const char* end) { fLength = end - fBody; }

    // The body content so far.
    const QString& HTMLFragment() const;
    QString HTMLDocument() const;
    // HTMLDocument encoded as UTF-8, made in the memory of the body without copying it: the
    // builder's body is empty afterwards.
    QByteArray TakeHTMLDocumentUTF8();

private:
    void OpenClassedTag(const QString& tag, const QString& className);
    void Grow(qsizetype count);
    void AddLongText(QStringView text);
    QByteArrayView Body() const { return {fBody, fLength}; }
    // The document around the body.
    QString DocumentHead() const;
    static QString DocumentTail();

    QString fCSS;
    QString fTitle;
    // The body is written as UTF-8 straight into fBodyInner, which is kept longer than what has
    // been written. Its first cHeadRoom bytes are left free for the start of the document;
    // fBody points after them, at the fLength bytes of the body written so far, with room for
    // fRoom bytes in all.
    static constexpr qsizetype cHeadRoom = 4096;
    QByteArray fBodyInner;
    char* fBody = nullptr;
    qsizetype fRoom = 0;
    qsizetype fLength = 0;
    // The body as a string, once HTMLFragment has made it; the body only grows, so it is up to
    // date while its length is the same.
    mutable QString fFragment;
    mutable qsizetype fFragmentLength = -1;
};
