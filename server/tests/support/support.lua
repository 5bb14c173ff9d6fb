-- What the support team's tools do, as server-to-server calls with the HTTP key: a notice to a player, and a look at
-- a player's stored progress. No player may call them: a call with a session is refused.

local nk = require("nakama")

local function require_server(context)
  if context.user_id ~= nil and context.user_id ~= "" then
    error({ "Only the support team's tools may call this.", 7 })
  end
end

-- {"user_id", "subject", "content" (an object, or its JSON text), "code", "persistent" (true unless false)}: a notice
-- to one player, as a compensation (code 1) or the deletion of the account (code 2) is sent.
local function support_notify(context, payload)
  require_server(context)
  local notice = nk.json_decode(payload)
  local content = {}
  if type(notice.content) == "table" then
    content = notice.content
  elseif type(notice.content) == "string" and notice.content ~= "" then
    content = nk.json_decode(notice.content)
  end
  nk.notification_send(notice.user_id, notice.subject or "", content, notice.code, nil, notice.persistent ~= false)
  return "{}"
end

nk.register_rpc(support_notify, "support_notify")

-- {"device_id": …}: the version, the level and the whole stored progress of that device's account, {} when it has
-- none.
local function support_read_progress(context, payload)
  require_server(context)
  local request = nk.json_decode(payload)
  local user_id = nk.authenticate_device(request.device_id, nil, false)
  local objects = nk.storage_read({ { collection = "MainProgress", key = "PlayerProgress", user_id = user_id } })
  local object = objects[1]
  if not object then
    return "{}"
  end
  local level = -1
  if type(object.value) == "table" and type(object.value.MahjongLevel) == "number" then
    level = object.value.MahjongLevel
  end
  return nk.json_encode({ version = object.version, level = level, progress = object.value })
end

nk.register_rpc(support_read_progress, "support_read_progress")
