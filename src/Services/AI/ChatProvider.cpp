#include "Services/AI/ChatProvider.h"

#include "Foundation/Text/UnicodeText.h"

void StubChatProvider::reply(const QList<ChatMessage> &messages, const AIModelDescriptor &model,
                             ChatCompletion completion)
{
    completion(answer(messages, model));
}

QString StubChatProvider::answer(const QList<ChatMessage> &messages, const AIModelDescriptor &model)
{
    QString echoed;
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->role == QStringLiteral("user")) {
            echoed = UnicodeText::trimmed(it->content);
            break;
        }
    }
    if (echoed.isEmpty())
        echoed = QStringLiteral("（空消息）");
    return QStringLiteral("【") + model.displayName + QStringLiteral(" · 演示回复】已收到：") + echoed +
           QStringLiteral("\n\n请在「通用设置 → AI 模型与密钥」配置 ") + model.providerLabel() +
           QStringLiteral(" API Key 后使用真实模型。");
}
