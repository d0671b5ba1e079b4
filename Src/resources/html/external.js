/*
 * The page functions through which links on the detail pages ask the program to act. Each calls
 * the method of the same purpose on window.external and returns false, so that the link that ran
 * it is not followed.
 *
 * The program publishes its external object on a Qt web channel under the name "external".
 * Opening the channel takes a round trip to the program, so window.external is bound at once to a
 * stand-in that queues every call and hands the queue to the real object, in order, as soon as
 * the channel is ready.
 */
(function () {
    "use strict";
    var methodNames = [
        "UpdateDbase", "DisplaySnippet", "ConfigCompilers", "EditSnippet", "Donate",
        "DisplayCategory", "NewSnippet", "ShowNews", "CheckForUpdates", "ShowAboutBox",
        "ShowPrefsPage"
    ];
    var target = null;
    var queue = [];
    var standIn = {};

    function forward(name, args) {
        if (target !== null && typeof target[name] === "function") {
            target[name].apply(target, args);
        }
    }

    methodNames.forEach(function (name) {
        standIn[name] = function () {
            var args = Array.prototype.slice.call(arguments);
            if (target === null) {
                queue.push({name: name, args: args});
            } else {
                forward(name, args);
            }
        };
    });

    try {
        window.external = standIn;
    } catch (e) {
        // Nothing else can be done: the calls below then go to whatever the engine provides.
    }

    function openChannel() {
        if (typeof qt === "undefined" || !qt.webChannelTransport) {
            return; // not hosted by the program: calls stay queued and harmless
        }
        new QWebChannel(qt.webChannelTransport, useChannel);
    }

    function useChannel(channel) {
        target = channel.objects.external || null;
        var pending = queue;
        queue = [];
        pending.forEach(function (call) {
            forward(call.name, call.args);
        });
    }

    if (window.__pelorinHost && typeof window.__pelorinHost.whenChannel === "function") {
        // The program's host script owns the page's one channel and shares it.
        window.__pelorinHost.whenChannel(useChannel);
    } else if (typeof QWebChannel === "function") {
        openChannel();
    } else {
        var script = document.createElement("script");
        script.type = "text/javascript";
        script.src = "qrc:///qtwebchannel/qwebchannel.js";
        script.onload = openChannel;
        (document.head || document.documentElement).appendChild(script);
    }
}());

// True when the Ctrl key is held in the event being handled: such a click opens a new tab.
function ctrlKeyPressed() {
    var evt = window.event;
    return evt ? !!evt.ctrlKey : false;
}

function configCompilers() {
    window.external.ConfigCompilers();
    return false;
}

function updateDbase() {
    window.external.UpdateDbase();
    return false;
}

function displaySnippet(snippet, userdefined) {
    window.external.DisplaySnippet(snippet, userdefined, ctrlKeyPressed());
    return false;
}

function displayCategory(catid) {
    window.external.DisplayCategory(catid, ctrlKeyPressed());
    return false;
}

function editSnippet(snippet) {
    window.external.EditSnippet(snippet);
    return false;
}

function donate() {
    window.external.Donate();
    return false;
}

function newSnippet() {
    window.external.NewSnippet();
    return false;
}

function showNews() {
    window.external.ShowNews();
    return false;
}

function checkForUpdates() {
    window.external.CheckForUpdates();
    return false;
}

function showAboutBox() {
    window.external.ShowAboutBox();
    return false;
}

function showPrefsPage(tabCls) {
    window.external.ShowPrefsPage(tabCls);
    return false;
}
