#pragma once

// How the preview dialog shows a generated document.
enum class TPreviewDocType
{
    dtPlainText,
    dtHTML,
    dtRTF
};
