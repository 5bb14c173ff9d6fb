-- What the support team's tools do, as server-to-server calls with the HTTP key: a notice to a player. No player
-- may call it: a call with a session is refused.

local nk = require("nakama")

local function require_server(context)
  if context.user_id ~= nil and context.user_id ~= "" then
    error({ "Only the support team's tools may call this.", 7 })
  end
end

-- {"user_id": …, "code": 1, "subject": …, "content": "{…}"}: a kept notification, listed until the game deletes it.
local function support_notify(context, payload)
  require_server(context)
  local notice = nk.json_decode(payload)
  local content = {}
  if type(notice.content) == "string" and notice.content ~= "" then
    content = nk.json_decode(notice.content)
  end
  nk.notification_send(notice.user_id, notice.subject or "", content, notice.code, nil, true)
  return "{}"
end

nk.register_rpc(support_notify, "support_notify")
