/*
 * A horizontal scroll bar drawn inside a box covers its last line. Each source-code box and the
 * compile-results box that needs a scroll bar is given room for it below its content and loses
 * its vertical scroll bar; a box that no longer needs one gets back its own bottom padding.
 */
var overflowXFixElems = [];

function overflowXFixCollect() {
    var found = [];
    var source = document.getElementById("sourcecode");
    if (source) {
        var all = source.getElementsByTagName("*");
        for (var i = 0; i < all.length; i++) {
            if ((" " + all[i].className + " ").indexOf(" pas-source ") >= 0) {
                found.push(all[i]);
            }
        }
    }
    var results = document.getElementById("compile-results");
    if (results) {
        found.push(results);
    }
    overflowXFixElems = found.map(function (elem) {
        return {elem: elem, padding: elem.style.paddingBottom};
    });
}

function overflowXFixApply() {
    overflowXFixElems.forEach(function (item) {
        var elem = item.elem;
        if (elem.scrollWidth > elem.clientWidth) {
            elem.style.paddingBottom = "18px";
            elem.style.overflowY = "hidden";
        } else {
            elem.style.paddingBottom = item.padding;
        }
    });
}

window.onload = function () {
    overflowXFixCollect();
    overflowXFixApply();
};

window.onresize = overflowXFixApply;
