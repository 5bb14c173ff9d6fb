-- What a module meets in the runtime's Lua, for tests that hold both servers' runtimes side by side: whether each
-- construct runs, and how numbers become text.

local nk = require("nakama")

nk.register_rpc(function(context, payload)
  if context.user_id ~= nil and context.user_id ~= "" then
    error({ "Only server-to-server calls may ask this.", 7 })
  end
  local function runs(f)
    return (pcall(f))
  end
  local function list(n)
    local t = {}
    for i = 1, n do
      t[i] = "x"
    end
    return t
  end
  local numbers = { 2 ^ 53, 2 ^ 53 + 2, 2 ^ 63, 1e15, 1e20, 0.1 + 0.2, 1e-5, 123456.5, 1234567.5, -0.5, 1 / 3, 100 }
  local texts, joined = {}, {}
  for i, n in ipairs(numbers) do
    texts[i] = tostring(n)
    joined[i] = "" .. n
  end
  return nk.json_encode({
    string_method = runs(function()
      return ("text"):find("x")
    end),
    string_function = runs(function()
      return string.find("text", "x")
    end),
    string_metatable = getmetatable("") ~= nil,
    coroutine = coroutine ~= nil,
    concat_100 = runs(function()
      return table.concat(list(100), ",")
    end),
    concat_4500 = runs(function()
      return table.concat(list(4500), ",")
    end),
    unpack_4500 = runs(function()
      return unpack(list(4500))
    end),
    tostring = texts,
    concatenated = joined,
    formatted = string.format("%s %d %.3f", 2 ^ 53, 2 ^ 53, 1 / 3),
    encoded = nk.json_decode(nk.json_encode({ big = 2 ^ 53, whole = 1e15, part = 0.1 + 0.2 })),
  })
end, "runtime_rules")
