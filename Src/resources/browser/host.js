/*
 * The program's side of every page it shows. The program runs it in each document of its own
 * "res" scheme before the page's scripts, with its settings in place of the options marker below.
 *
 * It does three things:
 * - it reaches the DOM for the program: __pelorinHost.call({op, args}) runs one of the operations
 *   below, and elements travel as handles ({doc, id}) that stay valid while this document lives;
 * - it sends the page's events, uncaught script errors and context-menu requests to the program's
 *   host object over the web channel, queued until the channel is open;
 * - it dresses the page as the program asks: the host style sheet, text selection, scroll bars.
 */
(function () {
    "use strict";
    if (location.protocol !== "res:" || window.__pelorinHost) {
        return;
    }
    var options = /*PELORIN_HOST_OPTIONS*/ {};
    var docId = Date.now().toString(36) + "-" + Math.random().toString(36).slice(2);

    // Handles: an element gets a number the first time it leaves the page.
    var elems = [];
    var ids = new WeakMap();

    function handle(e) {
        if (!(e instanceof Element)) {
            return null;
        }
        var id = ids.get(e);
        if (id === undefined) {
            id = elems.length;
            elems.push(e);
            ids.set(e, id);
        }
        return {doc: docId, id: id};
    }

    function elem(h) {
        if (!h || h.doc !== docId || typeof h.id !== "number") {
            return null;
        }
        return elems[h.id] || null;
    }

    function classesOf(e) {
        var cls = e.getAttribute("class") || "";
        return cls.split(" ").filter(function (c) { return c.length > 0; });
    }

    function hasClass(e, name) {
        var wanted = String(name).toLowerCase();
        return classesOf(e).some(function (c) { return c.toLowerCase() === wanted; });
    }

    function isAnchor(e) {
        return e instanceof HTMLAnchorElement;
    }

    function enclosingAnchor(e) {
        for (; e; e = e.parentElement) {
            if (isAnchor(e)) {
                return e;
            }
        }
        return null;
    }

    function selectedText() {
        var sel = window.getSelection();
        return sel && sel.type === "Range" ? sel.toString() : "";
    }

    // What the program's menus read of an element, taken when the user asks for a menu: the
    // page may not answer calls until the program has shown it.
    function snap(e) {
        var h = handle(e);
        if (h === null) {
            return null;
        }
        h.tag = e.tagName.toUpperCase();
        h.elemId = e.id;
        h.classes = classesOf(e);
        h.visible = isVisible(e);
        if (isAnchor(e)) {
            h.href = e.href;
            h.text = e.innerText;
        }
        if (e instanceof HTMLImageElement) {
            h.src = e.src;
        }
        return h;
    }

    function menuSnapshot(target) {
        var result = snap(target);
        if (result === null) {
            return null;
        }
        result.anchor = snap(enclosingAnchor(target));
        result.docAnchors = [];
        Array.prototype.forEach.call(document.getElementsByTagName("a"), function (a) {
            if (!hasClass(a, "menu-item")) {
                return;
            }
            var item = snap(a);
            item.anchor = snap(a);
            var parent = a.parentElement;
            item.parent = parent ? snap(parent) : null;
            if (item.parent) {
                item.parent.images =
                    Array.prototype.map.call(parent.getElementsByTagName("img"), snap);
            }
            result.docAnchors.push(item);
        });
        return result;
    }

    function isVisible(e) {
        for (; e; e = e.parentElement) {
            if (window.getComputedStyle(e).display === "none") {
                return false;
            }
        }
        return true;
    }

    var ops = {
        docId: function () { return docId; },
        readyState: function () { return document.readyState; },
        isHTML: function () { return document instanceof HTMLDocument && !!document.documentElement; },
        body: function () { return handle(document.body); },
        active: function () { return handle(document.activeElement); },
        title: function () { return document.title; },
        selection: selectedText,
        info: function (h) {
            var e = elem(h);
            return e ? {tag: e.tagName.toUpperCase(), id: e.id, classes: classesOf(e)} : null;
        },
        isVisible: function (h) {
            var e = elem(h);
            return e ? isVisible(e) : false;
        },
        menuTarget: function () {
            return menuSnapshot(document.body);
        },
        focus: function (h) {
            var e = elem(h);
            if (e) {
                e.focus();
            }
        },
        elemById: function (id) {
            if (!document.body) {
                return null;
            }
            var wanted = String(id).toLowerCase();
            var all = document.body.getElementsByTagName("*");
            for (var i = 0; i < all.length; i++) {
                if (all[i].id.toLowerCase() === wanted) {
                    return handle(all[i]);
                }
            }
            return null;
        },
        scrollHeight: function (h) {
            var e = elem(h);
            return e ? e.scrollHeight : 0;
        },
        parentElem: function (h, tag, cls) {
            var e = elem(h);
            var p = e ? e.parentElement : null;
            if (!p) {
                return null;
            }
            if (tag && p.tagName.toLowerCase() !== String(tag).toLowerCase()) {
                return null;
            }
            if (cls && !hasClass(p, cls)) {
                return null;
            }
            return handle(p);
        },
        setInnerHTML: function (h, html) {
            var e = elem(h);
            if (e) {
                e.innerHTML = html;
            }
        },
        setTitle: function (h, title) {
            var e = elem(h);
            if (e) {
                e.title = title;
            }
        },
        enclosingAnchor: function (h) {
            return handle(enclosingAnchor(elem(h)));
        },
        allAnchors: function () {
            return Array.prototype.map.call(document.getElementsByTagName("a"), handle);
        },
        click: function (h) {
            var e = elem(h);
            if (!isAnchor(e)) {
                return false;
            }
            e.click();
            return true;
        },
        href: function (h) {
            var e = elem(h);
            return isAnchor(e) ? e.href : "";
        },
        innerText: function (h) {
            var e = elem(h);
            return isAnchor(e) ? e.innerText : "";
        },
        images: function (h) {
            var e = elem(h);
            return e ? Array.prototype.map.call(e.getElementsByTagName("img"), handle) : [];
        },
        src: function (h) {
            var e = elem(h);
            return e instanceof HTMLImageElement ? e.src : "";
        },
        setSrc: function (h, url, height, width) {
            var e = elem(h);
            if (!(e instanceof HTMLImageElement)) {
                return;
            }
            e.src = url;
            if (width >= 0) {
                e.width = width;
            }
            if (height >= 0) {
                e.height = height;
            }
        },
        setBodyHTML: function (html) {
            document.body.innerHTML = html;
        }
    };

    // The channel to the program's host object.
    var host = null;
    var pending = [];
    var channel = null;
    var channelWaiters = [];

    function send(method, args) {
        if (host) {
            host[method].apply(host, args);
        } else {
            pending.push({method: method, args: args});
        }
    }

    function openChannel() {
        if (host !== null || typeof qt === "undefined" || !qt.webChannelTransport ||
                typeof QWebChannel !== "function") {
            return;
        }
        host = false; // opening
        var created = new QWebChannel(qt.webChannelTransport, function (ch) {
            channel = ch;
            host = ch.objects.pelorinHost || null;
            if (host !== null) {
                host.Hello(docId);
                var queued = pending;
                pending = [];
                queued.forEach(function (call) { host[call.method].apply(host, call.args); });
            }
            var waiters = channelWaiters;
            channelWaiters = [];
            waiters.forEach(function (cb) { cb(ch); });
        });
        // The program's side of the channel outlives a document: an answer to a call of the
        // document shown before may arrive here, and is dropped.
        created.handleResponse = function (message) {
            var callback = created.execCallbacks[message.id];
            if (typeof callback === "function") {
                delete created.execCallbacks[message.id];
                callback(message.data);
            }
        };
    }

    // The page's own scripts share the one channel: a transport carries one channel only.
    function whenChannel(cb) {
        if (channel !== null) {
            cb(channel);
        } else {
            channelWaiters.push(cb);
        }
    }

    function matches(claim, e, target) {
        return claim.type === e.type && (!claim.shift || e.shiftKey) &&
            (!claim.inAnchor || enclosingAnchor(target) !== null);
    }

    function relay(e) {
        var target = e.target instanceof Element ? e.target :
            (e.target && e.target.parentElement) || null;
        var claimed = (options.claims || []).some(function (c) { return matches(c, e, target); });
        if (claimed) {
            e.preventDefault();
        }
        var anchor = enclosingAnchor(target);
        send("Event", [{
            doc: docId,
            type: e.type,
            target: handle(target),
            targetId: target ? target.id : "",
            anchor: handle(anchor),
            anchorHref: anchor ? anchor.href : "",
            shiftKey: !!e.shiftKey,
            ctrlKey: !!e.ctrlKey,
            altKey: !!e.altKey,
            button: typeof e.button === "number" ? e.button : 0,
            key: typeof e.key === "string" ? e.key : "",
            claimed: claimed
        }]);
    }

    ["click", "dblclick", "keydown", "keypress", "keyup", "mousedown", "mouseup"].forEach(
        function (type) { document.addEventListener(type, relay, false); });

    // The program shows its own menu, chosen by what is under the mouse.
    document.addEventListener("contextmenu", function (e) {
        e.preventDefault();
        var target = e.target instanceof Element ? e.target : null;
        var kind = 0;
        var tag = target ? target.tagName.toLowerCase() : "";
        if (tag === "img") {
            kind = 1;
        } else if (tag === "input" || tag === "textarea" || tag === "select" ||
                   (target && target.isContentEditable)) {
            kind = 2;
        } else if (selectedText() !== "") {
            kind = 4;
        } else if (enclosingAnchor(target) !== null) {
            kind = 5;
        }
        send("ContextMenu", [{doc: docId, kind: kind, target: menuSnapshot(target),
                              x: e.clientX, y: e.clientY}]);
    }, false);

    window.addEventListener("error", function (e) {
        send("Error", [docId, String(e.message), String(e.filename || location.href),
                       e.lineno || 0]);
        e.preventDefault();
    }, false);

    if (options.allowTextSelection === false) {
        document.addEventListener("selectstart", function (e) { e.preventDefault(); }, false);
    }

    function dress() {
        var css = options.css || "";
        if (options.allowTextSelection === false) {
            css += "\n* { user-select: none; -webkit-user-select: none; }";
        }
        if (options.hideScrollbars) {
            css += "\n::-webkit-scrollbar { display: none; }";
        }
        if (css === "" || !document.head) {
            return;
        }
        var style = document.createElement("style");
        style.id = "pelorin-host-css";
        style.textContent = css;
        document.head.insertBefore(style, document.head.firstChild);
    }

    if (document.readyState === "loading") {
        document.addEventListener("DOMContentLoaded", function () {
            dress();
            openChannel();
        }, false);
    } else {
        // Run into a document that has loaded already.
        dress();
    }

    Object.defineProperty(window, "__pelorinHost", {
        value: Object.freeze({
            call: function (request) {
                var op = ops[request.op];
                if (typeof op !== "function") {
                    throw new Error("unknown operation " + request.op);
                }
                return op.apply(null, request.args || []);
            },
            elem: elem,
            handle: handle,
            whenChannel: whenChannel
        }),
        writable: false,
        enumerable: false,
        configurable: false
    });

    openChannel();
}());
