-- What the tests ask of a server beside the game's module, as server-to-server calls (with the server's HTTP key),
-- never with a player's session. The support team's own procedures are in support.lua.

local nk = require("nakama")

local function from_support(context)
  if context.user_id ~= nil and context.user_id ~= "" then
    error({ "Only the support team's tools may call this.", 7 })
  end
end

-- A procedure that never ends, for the local server's limits on the module.
nk.register_rpc(function(context, payload)
  from_support(context)
  while true do
  end
end, "support_spin")
