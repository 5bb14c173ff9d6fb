-- What the support team does from its own tools, beside the game's module on a test server. Each procedure takes
-- only server-to-server calls (with the server's HTTP key), never a player's session.

local nk = require("nakama")

local function from_support(context)
  if context.user_id ~= nil and context.user_id ~= "" then
    error({ "Only the support team's tools may call this.", 7 })
  end
end

-- {"user_id", "subject", "content" (an object), "code", "persistent" (true unless false)}: a notice to one player,
-- as a compensation (code 1) or the deletion of the account (code 2) is sent.
nk.register_rpc(function(context, payload)
  from_support(context)
  local request = nk.json_decode(payload)
  nk.notification_send(request.user_id, request.subject, request.content or {}, request.code, nil,
    request.persistent ~= false)
  return "{}"
end, "support_notify")

-- A procedure that never ends, for the local server's limits on the module.
nk.register_rpc(function(context, payload)
  from_support(context)
  while true do
  end
end, "support_spin")
