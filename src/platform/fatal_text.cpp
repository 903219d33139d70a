/*
 * Builds the fatal-error text; the code line needs a non-zero code, the message line a non-empty
 * message.
 */
#include "platform/runtime.h"

namespace rt {

Text FatalErrorText(int code, const Text& message) {
    Text text = "运行时出错!\r\n\r\n";
    if (code != 0) text += "错误代码：" + ToText(code) + "\r\n\r\n";
    if (!message.empty()) text += "错误信息：" + message + "\r\n";
    return text;
}

}  // namespace rt
