/*
 * Marks the words of a text search in the page: every occurrence of each word in the body's text,
 * in document order, is wrapped in a span with the given inline style. Returns the number of
 * occurrences marked for each word, in the order of the words.
 *
 * words:      the words to look for, highlighted one after the other
 * matchCase:  compare letters exactly; otherwise ignore case
 * wholeWord:  an occurrence may not touch a letter, digit or underscore on either side
 * sectionIds: ids of the elements whose text may be marked, compared exactly; empty allows the
 *             whole body (the body itself is never a section)
 * style:      the style attribute of each highlight span
 *
 * The text is read as the page shows it: text of scripts, style sheets, form fields and elements
 * that are not displayed is never searched. Text runs across inline elements but stops at blocks
 * and line breaks, so a word split by mark-up inside a line ("Fo<b>o</b>") is found and each of
 * its pieces gets a span, while words on two lines never join.
 *
 * This file is passed as one function to the host, which hands the arguments over as JSON: the
 * search words are data, never code.
 */
function (words, matchCase, wholeWord, sectionIds, style) {
    "use strict";

    var body = document.body;
    if (!body)
        throw new Error("Can't create body text range");

    // Elements whose content is not page text, or not text we may put mark-up in.
    var opaqueTags = {
        script: true, style: true, noscript: true, template: true, textarea: true,
        select: true, option: true, optgroup: true, datalist: true, object: true,
        iframe: true, canvas: true, svg: true, math: true, head: true, title: true
    };
    var htmlNS = "http://www.w3.org/1999/xhtml";
    // A span may not stand directly in these: text there is only the white space of the source.
    var noSpanParents = { table: true, thead: true, tbody: true, tfoot: true, tr: true,
                          colgroup: true };

    var sections = {};
    var anySection = !sectionIds || sectionIds.length === 0;
    (sectionIds || []).forEach(function (id) { sections["#" + id] = true; });

    function isOpaque(e) {
        if (e.namespaceURI && e.namespaceURI !== htmlNS)
            return true;
        return opaqueTags.hasOwnProperty((e.localName || "").toLowerCase());
    }

    function displayOf(e) {
        var cs = window.getComputedStyle(e);
        return cs ? cs.display : "inline";
    }

    // The text of the body as runs of text nodes that read as one line of text. Each run is
    // { text, nodes: [{ node, start }] }.
    function collectRuns() {
        var runs = [];
        var current = null;

        function breakRun() {
            if (current && current.nodes.length > 0)
                runs.push(current);
            current = null;
        }

        function addText(node) {
            if (node.data.length === 0 ||
                noSpanParents.hasOwnProperty((node.parentNode.localName || "").toLowerCase()))
                return;
            if (!current)
                current = { text: "", nodes: [] };
            current.nodes.push({ node: node, start: current.text.length });
            current.text += node.data;
        }

        function visit(node) {
            for (var child = node.firstChild; child; child = child.nextSibling) {
                if (child.nodeType === Node.TEXT_NODE || child.nodeType === Node.CDATA_SECTION_NODE) {
                    addText(child);
                } else if (child.nodeType === Node.ELEMENT_NODE) {
                    if ((child.localName || "").toLowerCase() === "br") {
                        breakRun();
                        continue;
                    }
                    var display = displayOf(child);
                    var inline = display === "inline" || display === "contents";
                    if (!inline)
                        breakRun();
                    if (display !== "none" && !isOpaque(child))
                        visit(child);
                    if (!inline)
                        breakRun();
                }
            }
        }

        visit(body);
        breakRun();
        return runs;
    }

    function escapeForRegExp(s) {
        return s.replace(/[\\^$.*+?()[\]{}|\/]/g, "\\$&");
    }

    var wordChar = /^[\p{L}\p{N}\p{M}_]$/u;

    function charBefore(text, i) {
        if (i <= 0)
            return "";
        var c = text.charCodeAt(i - 1);
        if (c >= 0xDC00 && c <= 0xDFFF && i >= 2) {
            var h = text.charCodeAt(i - 2);
            if (h >= 0xD800 && h <= 0xDBFF)
                return text.substr(i - 2, 2);
        }
        return text.charAt(i - 1);
    }

    function charAfter(text, i) {
        if (i >= text.length)
            return "";
        return String.fromCodePoint(text.codePointAt(i));
    }

    function isWholeWord(text, start, end) {
        return !wordChar.test(charBefore(text, start)) && !wordChar.test(charAfter(text, end));
    }

    // The pieces of [start, end) of a run, one per text node it touches.
    function piecesOf(run, start, end) {
        var pieces = [];
        run.nodes.forEach(function (entry) {
            var nodeEnd = entry.start + entry.node.data.length;
            var s = Math.max(start, entry.start);
            var e = Math.min(end, nodeEnd);
            if (s < e)
                pieces.push({ node: entry.node, from: s - entry.start, to: e - entry.start });
        });
        return pieces;
    }

    function commonAncestor(a, b) {
        var range = document.createRange();
        range.setStart(a, 0);
        range.setEnd(b, 0);
        var c = range.commonAncestorContainer;
        return c.nodeType === Node.ELEMENT_NODE ? c : c.parentElement;
    }

    function inSearchSection(pieces) {
        if (anySection)
            return true;
        var e = commonAncestor(pieces[0].node, pieces[pieces.length - 1].node);
        for (; e && e !== body; e = e.parentElement) {
            if (e.id && sections.hasOwnProperty("#" + e.id))
                return true;
        }
        return false;
    }

    // Wraps characters [from, to) of a text node in a highlight span.
    function wrap(piece) {
        var node = piece.node;
        if (piece.to < node.data.length)
            node.splitText(piece.to);
        if (piece.from > 0)
            node = node.splitText(piece.from);
        var span = document.createElement("span");
        span.setAttribute("style", style);
        node.parentNode.replaceChild(span, node);
        span.appendChild(node);
    }

    function highlightWord(word) {
        if (typeof word !== "string" || word.length === 0)
            return 0;
        var re = new RegExp(escapeForRegExp(word), matchCase ? "gu" : "giu");
        var found = [];
        collectRuns().forEach(function (run) {
            re.lastIndex = 0;
            var m;
            while ((m = re.exec(run.text)) !== null) {
                var start = m.index;
                var end = start + m[0].length;
                if (wholeWord && !isWholeWord(run.text, start, end)) {
                    // The next occurrence may start inside this one ("aab" in "aaab").
                    re.lastIndex = start + 1;
                    continue;
                }
                var pieces = piecesOf(run, start, end);
                if (inSearchSection(pieces))
                    found.push(pieces);
                else
                    re.lastIndex = start + 1;
            }
        });
        // From the last piece to the first: splitting a text node keeps its head as the same
        // node, so the offsets of the pieces still to do stay right.
        for (var i = found.length - 1; i >= 0; --i) {
            for (var j = found[i].length - 1; j >= 0; --j)
                wrap(found[i][j]);
        }
        return found.length;
    }

    return (words || []).map(highlightWord);
}
