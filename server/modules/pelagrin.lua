-- Pelagrin's server module: what the game needs of its game server beyond the server itself. It runs on a production
-- cluster as it does on pelagrin-server. Every function acts on the signed-in user of its context, never on a user
-- that a payload names.

local nk = require("nakama")

local PROGRESS_COLLECTION = "MainProgress"
local PROGRESS_KEY = "PlayerProgress"
local SERVICE_COLLECTION = "ServiceConfigCollection"
local SERVICE_KEY = "ServiceConfigKey"
local ACTIVE_DAYS_COLLECTION = "ActiveDays"
local ACTIVE_DAYS_KEY = "Count"

local INVALID_ARGUMENT = 3
local UNAUTHENTICATED = 16

-- The notification code of "another session of this account connected", and the stream every socket of a user is on.
local USER_CONNECTION_CODE = 6
local NOTIFICATIONS_STREAM = 0

local MOST_ACTIVE_DAYS = 3660

local function fail(message, code)
  error({ message, code or INVALID_ARGUMENT })
end

local function require_user(context)
  if type(context.user_id) ~= "string" or context.user_id == "" then
    fail("A signed-in user is required.", UNAUTHENTICATED)
  end
  return context.user_id
end

-- What JSON text holds that no stored copy can: the database's JSON type takes neither \u0000 nor half of a
-- surrogate pair. Nil when it holds neither; the rest of the grammar is the server's to check.
local function unstorable(text)
  local i = 1
  while true do
    local k = string.find(text, "\\", i, true)
    if not k then
      return nil
    end
    i = k + 2
    if string.sub(text, k + 1, k + 1) == "u" then
      local unit = tonumber(string.sub(text, k + 2, k + 5), 16)
      if unit == 0 then
        return "\\u0000"
      end
      i = k + 6
      if unit and unit >= 0xD800 and unit < 0xE000 then
        local low = nil
        if unit < 0xDC00 and string.sub(text, i, i + 1) == "\\u" then
          low = tonumber(string.sub(text, i + 2, i + 5), 16)
        end
        if not low or low < 0xDC00 or low >= 0xE000 then
          return "a lone surrogate"
        end
        i = i + 6
      end
    end
  end
end

-- The top level of a JSON object as its members' texts, so that a merge keeps each value exactly as the game wrote
-- it. Nil when the text is no JSON object, or more than one; `check_records` checks the values.

local function skip_space(text, i)
  return string.find(text, "[^ \t\r\n]", i)
end

local function string_end(text, i)
  local j = i + 1
  while true do
    local k = string.find(text, '["\\]', j)
    if not k then
      return nil
    end
    if string.sub(text, k, k) == '"' then
      return k
    end
    j = k + 2
  end
end

local function value_end(text, i)
  local c = string.sub(text, i, i)
  if c == '"' then
    return string_end(text, i)
  end
  if c == "{" or c == "[" then
    local depth = 0
    local j = i
    while true do
      local k = string.find(text, '[%[%]{}"]', j)
      if not k then
        return nil
      end
      local d = string.sub(text, k, k)
      if d == '"' then
        k = string_end(text, k)
        if not k then
          return nil
        end
      elseif d == "{" or d == "[" then
        depth = depth + 1
      else
        depth = depth - 1
        if depth == 0 then
          return k
        end
      end
      j = k + 1
    end
  end
  local k = string.find(text, "[,}%] \t\r\n]", i)
  if not k or k == i then
    return nil
  end
  return k - 1
end

local function members_of(text)
  local members = {}
  local i = skip_space(text, 1)
  if not i or string.sub(text, i, i) ~= "{" then
    return nil
  end
  i = skip_space(text, i + 1)
  if not i then
    return nil
  end
  if string.sub(text, i, i) == "}" then
    if skip_space(text, i + 1) then
      return nil
    end
    return members
  end
  while true do
    if string.sub(text, i, i) ~= '"' then
      return nil
    end
    local key_end = string_end(text, i)
    if not key_end then
      return nil
    end
    local key = string.sub(text, i, key_end)
    i = skip_space(text, key_end + 1)
    if not i or string.sub(text, i, i) ~= ":" then
      return nil
    end
    i = skip_space(text, i + 1)
    if not i then
      return nil
    end
    local last = value_end(text, i)
    if not last then
      return nil
    end
    local decoded, name = pcall(nk.json_decode, key)
    if not decoded or type(name) ~= "string" then
      return nil
    end
    members[#members + 1] = { name = name, key = key, value = string.sub(text, i, last) }
    i = skip_space(text, last + 1)
    if not i then
      return nil
    end
    local c = string.sub(text, i, i)
    if c == "}" then
      -- One object and nothing after it: text that follows would be dropped without a word.
      if skip_space(text, i + 1) then
        return nil
      end
      return members
    end
    if c ~= "," then
      return nil
    end
    i = skip_space(text, i + 1)
    if not i then
      return nil
    end
  end
end

-- Joins many texts. The runtime's stack is small (a long table.concat overflows it), so a long list is joined in
-- blocks.
local JOIN_BLOCK = 100

local function join(parts, separator)
  if #parts <= JOIN_BLOCK then
    return table.concat(parts, separator)
  end
  local blocks = {}
  for i = 1, #parts, JOIN_BLOCK do
    blocks[#blocks + 1] = table.concat(parts, separator, i, math.min(i + JOIN_BLOCK - 1, #parts))
  end
  return join(blocks, separator)
end

-- The stored copy with the members of a partial save laid over it, member by member. The members it keeps are
-- written out by the runtime in one call, however many there are; those the save carries keep their text.
local function merged(stored, incoming)
  if #incoming == 0 then
    return nk.json_encode(stored)
  end
  local parts = {}
  for _, member in ipairs(incoming) do
    stored[member.name] = nil
    parts[#parts + 1] = member.key .. ":" .. member.value
  end
  local added = join(parts, ",")
  local kept = nk.json_encode(stored)
  if kept == "{}" then
    return "{" .. added .. "}"
  end
  return string.sub(kept, 1, -2) .. "," .. added .. "}"
end

local function read_own(user_id, collection, key)
  return nk.storage_read({ { collection = collection, key = key, user_id = user_id } })[1]
end

-- What the server says of a stored value that it cannot turn back into values: Nakama stores a number beyond a
-- double's range, which an older module let into saves, and then fails every read of it.
local UNREADABLE_VALUE = "failed to convert value to json"

-- The stored object, or nil; and true when there is one that cannot be read. Nothing of such a copy can be merged or
-- summed up, so it counts as holding nothing until a write without a version replaces it whole.
local function read_readable(user_id, collection, key)
  local ok, result = pcall(read_own, user_id, collection, key)
  if ok then
    return result, false
  end
  if type(result) == "string" and string.find(result, UNREADABLE_VALUE, 1, true) then
    return nil, true
  end
  error(result, 0)
end

-- The records of the save, by name, as the game writes them: a count, text, a list, a map (an object, or [] when it
-- is empty, as a merge may give it back) or a record (an object). Any of them may be null, a record the game does not
-- hold. A restore takes the copy whole or not at all, so one member of another kind would stop every restore; members
-- of other names are no record of the game's, which the game passes over, and are taken as they come.
local COUNT, TEXT, LIST, MAP, RECORD = "count", "text", "list", "map", "record"
local MOST_COUNT = 2147483647
local SAVE_RECORDS = {
  App = RECORD, Avatars = RECORD, BackgroundSystem = RECORD, Booster = RECORD, ChainOffer = RECORD, Coins = COUNT,
  Decoration = RECORD, DailyShopRewards = RECORD, Energy = COUNT, Tickets = COUNT, Health = RECORD,
  InfinityLevels = RECORD, MahjongData = RECORD, MahjongLevel = COUNT, MegaBooster = MAP, NoAds = RECORD,
  OneTimePopups = LIST, Settings = RECORD, Shop = RECORD, ShopCascade = RECORD, SoloBasicEvent = RECORD,
  CompetitionEvent = RECORD, Stars = COUNT, StarsBox = RECORD, Tutorial = RECORD, TicketSaleOffer = RECORD,
  MahjongBubbleAds = RECORD, DailyRewards = RECORD, DailyRewardsNew = RECORD, EnergyAds = RECORD, EnergyOffer = RECORD,
  ComebackOffer = RECORD, RoadmapPersistent = RECORD, Chapter = TEXT, Quest = RECORD, TellAgainData = MAP,
  StorySpecial = RECORD, StorySpecialRoadmap = RECORD, StorySpecialChapter = TEXT, StorySpecialQuest = RECORD,
  StorySpecialTellAgain = MAP, Purchases = RECORD,
}
local KIND_WORDS = {
  [COUNT] = "a whole number from 0 to " .. MOST_COUNT,
  [TEXT] = "text",
  [LIST] = "a list",
  [MAP] = "an object",
  [RECORD] = "an object",
}

local function is_empty(value)
  return type(value) == "table" and next(value) == nil
end

local function fits(kind, text, value)
  local first = string.sub(text, 1, 1)
  if first == "n" then
    return true
  end
  if kind == COUNT then
    return type(value) == "number" and value == math.floor(value) and value >= 0 and value <= MOST_COUNT
  elseif kind == TEXT then
    return first == '"'
  elseif kind == LIST then
    return first == "[" or (first == "{" and is_empty(value))
  elseif kind == MAP then
    return first == "{" or (first == "[" and is_empty(value))
  end
  return first == "{"
end

-- The deepest nesting that the server reads back everywhere: pelagrin-server reads JSON to 128 levels.
local MOST_DEPTH = 128

-- What JSON text that the server's decoder refused holds, outside its texts: nesting past `MOST_DEPTH`, a bare word
-- (JSON's only words are true, false and null) or a number with a leading zero; else, as Nakama refuses it, a number
-- beyond a double's range.
local function unreadable_fault(text)
  local depth, deepest = 0, 0
  local bare, leading_zero = false, false
  local i = 1
  while true do
    local k = string.find(text, '[%[%]{}"%w%-]', i)
    if not k then
      break
    end
    local c = string.sub(text, k, k)
    if c == '"' then
      local e = string_end(text, k)
      if not e then
        break
      end
      i = e + 1
    elseif c == "[" or c == "{" then
      depth = depth + 1
      if depth > deepest then
        deepest = depth
      end
      i = k + 1
    elseif c == "]" or c == "}" then
      depth = depth - 1
      i = k + 1
    else
      local _, e = string.find(text, "^[%w%.%+%-]+", k)
      local token = string.sub(text, k, e)
      if string.find(token, "^%-?%d") then
        if string.find(token, "^%-?0%d") then
          leading_zero = true
        end
      elseif string.find(token, "^%a") and token ~= "true" and token ~= "false" and token ~= "null" then
        bare = true
      end
      i = e + 1
    end
  end
  if deepest > MOST_DEPTH then
    return "nests deeper than " .. MOST_DEPTH .. " levels, which the server cannot read back"
  elseif bare then
    return "holds a bare word, where JSON takes only true, false and null"
  elseif leading_zero then
    return "holds a number with a leading zero, which JSON does not allow"
  end
  return "holds JSON that the server cannot read back, such as a number beyond a double's range"
end

-- Refuses, with a reason, a save that the server would store and then fail to read, or that no device could restore.
local function check_records(members)
  for _, member in ipairs(members) do
    local kind = SAVE_RECORDS[member.name]
    local decoded, value = pcall(nk.json_decode, member.value)
    if not decoded then
      if kind then
        fail("The save's " .. member.name .. " " .. unreadable_fault(member.value) .. ".")
      end
      fail("A member of the save " .. unreadable_fault(member.value) .. ".")
    end
    if kind and not fits(kind, member.value, value) then
      fail("The save's " .. member.name .. " must be " .. KIND_WORDS[kind] .. " or null.")
    end
  end
end

-- Refuses, with a reason, an object that the server would fail to store rather than refuse.
local function check_storable(object)
  for _, name in ipairs({ "collection", "key" }) do
    if type(object[name]) == "string" and string.find(object[name], "\0", 1, true) then
      fail("The " .. name .. " of a storage object cannot hold \\u0000.")
    end
  end
  if type(object.value) == "string" then
    local fault = unstorable(object.value)
    if fault then
      fail("The value of " .. tostring(object.collection) .. "/" .. tostring(object.key) .. " cannot be stored: it holds "
        .. fault .. ".")
    end
    -- The service flags are read back by the summary, which must not fail on them.
    if object.collection == SERVICE_COLLECTION and object.key == SERVICE_KEY and object.value ~= ""
        and not pcall(nk.json_decode, object.value) then
      fail("The service flags: their value " .. unreadable_fault(object.value) .. ".")
    end
  end
end

-- A partial save carries only the records that changed. Laid over the stored copy it keeps the others. The write
-- stays conditional on the copy it was merged with, so that a write landing in between is refused, never lost.
local function merge_progress_writes(context, payload)
  if type(payload) ~= "table" or type(payload.objects) ~= "table" then
    return payload
  end
  for _, object in ipairs(payload.objects) do
    if type(object) == "table" then
      check_storable(object)
    end
  end
  if type(context.user_id) ~= "string" or context.user_id == "" then
    return payload
  end
  for _, object in ipairs(payload.objects) do
    if type(object) == "table" and object.collection == PROGRESS_COLLECTION and object.key == PROGRESS_KEY
        and type(object.value) == "string" then
      -- A save that is not one JSON object is left as it is, for the server to refuse.
      local incoming = members_of(object.value)
      if incoming then
        check_records(incoming)
        local stored, unreadable = read_readable(context.user_id, PROGRESS_COLLECTION, PROGRESS_KEY)
        local unconditional = object.version == nil or object.version == ""
        if unreadable then
          -- A copy that cannot be read cannot take a few records: only a save without a version replaces it, whole.
          if not unconditional then
            fail("The stored save cannot be read; a save without a version replaces it.")
          end
        elseif stored then
          object.value = merged(stored.value, incoming)
          if unconditional then
            object.version = stored.version
          end
        elseif unconditional then
          object.version = "*"
        end
      end
    end
  end
  return payload
end

-- The summary of the stored progress that the game compares with its own.

local function integer(value)
  local number = tonumber(value)
  if not number or number ~= number then
    return 0
  end
  number = math.floor(number)
  return math.max(-2147483648, math.min(2147483647, number))
end

local function is_status(value, name, number)
  return value == name or value == number
end

-- The stage marked active. The game finds the same stage from its roadmap, which the server does not hold.
local function active_stage(roadmap)
  if type(roadmap) ~= "table" or type(roadmap.StageStatus) ~= "table" then
    return ""
  end
  local found = nil
  for id, status in pairs(roadmap.StageStatus) do
    if type(id) == "string" and is_status(status, "Active", 1) and (not found or id < found) then
      found = id
    end
  end
  return found or ""
end

-- The last completed repair of the stage's quest, else its first repair.
local function last_repair(quests, stage)
  if stage == "" or type(quests) ~= "table" or type(quests.QuestProgresses) ~= "table" then
    return nil
  end
  local quest = quests.QuestProgresses[stage]
  if type(quest) ~= "table" or type(quest.repairs) ~= "table" then
    return nil
  end
  local last = nil
  for _, repair in ipairs(quest.repairs) do
    if type(repair) == "table" and type(repair.id) == "string" and is_status(repair.status, "Complete", 2) then
      last = repair.id
    end
  end
  if last then
    return last
  end
  local first = quest.repairs[1]
  if type(first) == "table" and type(first.id) == "string" then
    return first.id
  end
  return nil
end

local function progress_summary(value, game_version)
  local endless = 0
  if type(value.InfinityLevels) == "table" then
    endless = integer(value.InfinityLevels.LevelProgress)
  end
  local stage = active_stage(value.RoadmapPersistent)
  return {
    MahjongLevel = integer(value.MahjongLevel) + endless,
    GameVersion = game_version,
    LastRepairId = last_repair(value.Quest, stage),
    ActiveStageId = stage,
  }
end

-- A procedure's payload: nothing, or a JSON object.
local function decode_payload(payload)
  if payload == nil or payload == "" then
    return {}
  end
  local fault = unstorable(payload)
  if fault then
    fail("The payload must be a JSON object without " .. fault .. ".")
  end
  local ok, decoded = pcall(nk.json_decode, payload)
  if not ok or type(decoded) ~= "table" then
    fail("The payload must be a JSON object.")
  end
  return decoded
end

local function wanted_objects(payload)
  local wanted = {}
  local ids = decode_payload(payload).object_ids
  if type(ids) ~= "table" or #ids == 0 then
    wanted[PROGRESS_COLLECTION] = true
    wanted[SERVICE_COLLECTION] = true
    return wanted
  end
  for _, id in ipairs(ids) do
    -- Only the collection and key count: the owner is always the caller, whatever user the payload names.
    if type(id) == "table" then
      if id.collection == PROGRESS_COLLECTION and id.key == PROGRESS_KEY then
        wanted[PROGRESS_COLLECTION] = true
      elseif id.collection == SERVICE_COLLECTION and id.key == SERVICE_KEY then
        wanted[SERVICE_COLLECTION] = true
      end
    end
  end
  return wanted
end

local function entry(collection, value, version)
  return nk.json_encode({ collection = collection, value = value, version = version })
end

local function read_storage_info_objects(context, payload)
  local user_id = require_user(context)
  local wanted = wanted_objects(payload)
  local entries = {}
  if wanted[PROGRESS_COLLECTION] then
    local progress, unreadable = read_readable(user_id, PROGRESS_COLLECTION, PROGRESS_KEY)
    if progress or unreadable then
      -- A copy that cannot be read is summed up as one that holds nothing, without a version, so that the game
      -- holds its own save as the fuller one and uploads it whole.
      local account = nk.account_get_id(user_id)
      local summary = progress_summary(progress and progress.value or {}, account.location or "")
      entries[#entries + 1] = entry(PROGRESS_COLLECTION, nk.json_encode(summary), progress and progress.version or "")
    end
  end
  if wanted[SERVICE_COLLECTION] then
    -- Flags that cannot be read set nothing.
    local service = read_readable(user_id, SERVICE_COLLECTION, SERVICE_KEY)
    if service then
      entries[#entries + 1] = entry(SERVICE_COLLECTION, nk.json_encode(service.value), service.version)
    end
  end
  return "[" .. join(entries, ",") .. "]"
end

-- Tells every socket of the account how many are connected, so that a device learns that another one plays.
local function send_player_connected_notification(context, payload)
  local user_id = require_user(context)
  decode_payload(payload)
  local count = nk.stream_count({ mode = NOTIFICATIONS_STREAM, subject = user_id })
  nk.notification_send(user_id, "user_connection", { count = count }, USER_CONNECTION_CODE, nil, false)
  return nk.json_encode({ count = count })
end

local function delete_account(context, payload)
  local user_id = require_user(context)
  decode_payload(payload)
  nk.account_delete_id(user_id, false)
  nk.logger_info("Deleted the account " .. user_id .. " at its own request.")
  return nk.json_encode({ deleted = true })
end

-- Adds the days on which the player was active to the account's count. The count is the server's: the game may not
-- write it.
local function log_active_days(context, payload)
  local user_id = require_user(context)
  local days = decode_payload(payload).activeDays
  if type(days) ~= "number" or days ~= math.floor(days) or days < 1 or days > MOST_ACTIVE_DAYS then
    fail("activeDays must be a whole number from 1 to " .. MOST_ACTIVE_DAYS .. ".")
  end
  for _ = 1, 3 do
    local stored = read_own(user_id, ACTIVE_DAYS_COLLECTION, ACTIVE_DAYS_KEY)
    local total = days
    if stored and type(stored.value.total) == "number" then
      total = stored.value.total + days
    end
    local ok = pcall(nk.storage_write, {
      {
        collection = ACTIVE_DAYS_COLLECTION,
        key = ACTIVE_DAYS_KEY,
        user_id = user_id,
        value = { total = total, last_report = nk.time() },
        version = stored and stored.version or "*",
        permission_read = 1,
        permission_write = 0,
      },
    })
    if ok then
      return nk.json_encode({ total = total })
    end
  end
  error("The active days could not be stored.")
end

nk.register_req_before(merge_progress_writes, "WriteStorageObjects")
nk.register_rpc(read_storage_info_objects, "read_storage_info_objects")
nk.register_rpc(send_player_connected_notification, "send_player_connected_notification")
nk.register_rpc(delete_account, "delete_account")
nk.register_rpc(log_active_days, "log_active_days")
