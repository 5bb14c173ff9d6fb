// The server module's behaviour, through the server.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { Server, codeOf, deviceId, onNakama } from "./harness.mjs";

let server;
let client;
before(async () => {
  server = await Server.start();
  client = server.client();
});
after(() => server.stop());

const progress = { collection: "MainProgress", key: "PlayerProgress" };
const service = { collection: "ServiceConfigCollection", key: "ServiceConfigKey" };

async function readProgress(session) {
  const read = await client.readStorageObjects(session, { object_ids: [{ ...progress, user_id: session.user_id }] });
  return read.objects[0];
}

async function summary(session, payload = { object_ids: [progress, service].map((id) => ({ ...id, user_id: session.user_id })) }) {
  return (await client.rpc(session, "read_storage_info_objects", payload)).payload;
}

test("a partial save keeps the members it does not carry, and takes its own as they were written", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  const full = { Coins: 10, Stars: 3, ShownOneTimePopups: ["intro"], Booster: { Bombs: 2, FreeTime: "2024-05-01T09:30:00.5+02:00" } };
  const first = (await client.writeStorageObjects(session, [{ ...progress, value: full }])).acks[0];
  const second = (await client.writeStorageObjects(session, [{ ...progress, value: { Coins: 25, ShownOneTimePopups: [] }, version: first.version }])).acks[0];
  const stored = await readProgress(session);
  assert.equal(stored.version, second.version);
  assert.deepEqual(stored.value, { ...full, Coins: 25, ShownOneTimePopups: [] });

  // A partial save over a stale version is refused and changes nothing.
  assert.equal(await codeOf(client.writeStorageObjects(session, [{ ...progress, value: { Coins: 1 }, version: first.version }])), 3);
  assert.deepEqual((await readProgress(session)).value, { ...full, Coins: 25, ShownOneTimePopups: [] });
});

test("a partial save's members keep strings, brackets, escapes and numbers of any shape", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  await client.writeStorageObjects(session, [{ ...progress, value: { Coins: 1, Keep: { list: [1, 2] } } }]);
  const text = '{ "Note" : "a \\"}\\" {[ \\\\", "Nested":[{"a":"]"},[[]],{}], "Num":-1.5e3, "T":true, "N":null,"Coins":2 }';
  const answer = await server.fetch("/v2/storage", {
    method: "PUT",
    token: session.token,
    body: JSON.stringify({ objects: [{ ...progress, value: text }] }),
  });
  assert.equal(answer.status, 200, answer.text);
  const stored = await readProgress(session);
  assert.deepEqual(stored.value, { ...JSON.parse(text), Keep: { list: [1, 2] } });
});

test("the members a partial save does not carry come back as they were stored", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  const kept = {
    Esc: 'a"b\\c\n\u00e9\ud83d\ude00/\t',
    Num: [-0.5, 1e-7, 1.5e300, 12345678901234567890, 0, -3],
    Nested: { a: [{ b: "x" }, true, false], 'key with " quote': 1, ключ: "значение" },
  };
  const first = (await client.writeStorageObjects(session, [{ ...progress, value: kept }])).acks[0];
  await client.writeStorageObjects(session, [{ ...progress, value: { Coins: 1 }, version: first.version }]);
  assert.deepEqual((await readProgress(session)).value, { ...kept, Coins: 1 });
});

test("every record of the save is taken in each form the game writes it", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  const save = {
    MahjongLevel: 0,
    Coins: 2147483647,
    Stars: 3,
    Chapter: "chapter-2",
    OneTimePopups: ["intro"],
    TellAgainData: { "scene-1": { Step: 2 } },
    Quest: { QuestProgresses: {} },
    RoadmapPersistent: { StageStatus: { "stage-1": 1 } },
    NoRecordOfTheGame: "kept as it came",
  };
  await client.writeStorageObjects(session, [{ ...progress, value: save }]);
  // An empty map comes back from a merge as [], and an empty list as {}: the game reads either as empty. Null is a
  // record the game does not hold.
  const emptied = { StorySpecialTellAgain: [], OneTimePopups: {}, Energy: 0, StorySpecialChapter: null, MegaBooster: null, InfinityLevels: null };
  await client.writeStorageObjects(session, [{ ...progress, value: emptied }]);
  assert.deepEqual((await readProgress(session)).value, { ...save, ...emptied });
});

test("a stored copy that the server cannot read is summed up as empty, and a save without a version replaces it", async () => {
  const id = deviceId();
  let session = await client.authenticateDevice(id, true);
  await client.writeStorageObjects(session, [{ ...progress, value: { MahjongLevel: 25, Coins: 1 } }, { ...service, value: { ForceLoad: true } }]);
  // As a module that let such a number through left it. The local server starts again for it, with new tokens.
  await server.setStoredValue({ ...progress, user_id: session.user_id }, '{"MahjongLevel":25,"Coins":1e400}');
  await server.setStoredValue({ ...service, user_id: session.user_id }, '{"ForceLoad":1e400}');
  client = server.client();
  session = await client.authenticateDevice(id, true);
  const { version } = await readProgress(session);

  // The game finds nothing it could load, so its own save is the fuller one; flags that cannot be read set nothing.
  const entries = (await client.rpc(session, "read_storage_info_objects", {})).payload;
  assert.equal(entries.length, 1);
  const [entry] = entries;
  assert.equal(entry.collection, "MainProgress");
  assert.equal(entry.version ?? "", "");
  assert.deepEqual(JSON.parse(entry.value), { MahjongLevel: 0, GameVersion: "", ActiveStageId: "" });

  // A few records cannot be laid over what cannot be read; the whole save, without a version, replaces it.
  const partial = await server.fetch("/v2/storage", {
    method: "PUT",
    token: session.token,
    body: JSON.stringify({ objects: [{ ...progress, value: '{"Coins":2}', version }] }),
  });
  assert.equal(partial.status, 400, partial.text);
  assert.equal(partial.json.code, 3);
  assert.match(partial.json.message, /^[^\n]+$/);
  const whole = { MahjongLevel: 26, Coins: 2, Quest: { QuestProgresses: {} } };
  await client.writeStorageObjects(session, [{ ...progress, value: whole }]);
  const replaced = await readProgress(session);
  assert.deepEqual(replaced.value, whole);

  // From then on the copy reads, merges and sums up as any other.
  await client.writeStorageObjects(session, [{ ...progress, value: { Coins: 3 }, version: replaced.version }]);
  assert.deepEqual((await readProgress(session)).value, { ...whole, Coins: 3 });
  const [summed] = (await client.rpc(session, "read_storage_info_objects", {})).payload;
  assert.equal(JSON.parse(summed.value).MahjongLevel, 26);
  assert.equal(summed.version, (await readProgress(session)).version);
});

test("a partial save over a copy of thousands of members keeps every one", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  const copy = {};
  for (let i = 0; i < 4500; i++) copy[`Member${i}`] = { Count: i, Items: [i] };
  const first = (await client.writeStorageObjects(session, [{ ...progress, value: copy }])).acks[0];
  await client.writeStorageObjects(session, [{ ...progress, value: { Coins: 3, Member7: { Count: -7 } }, version: first.version }]);
  assert.deepEqual((await readProgress(session)).value, { ...copy, Coins: 3, Member7: { Count: -7 } });
});

test("the summary gives the main plus the endless level, the active stage, the last repair and the game version", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  assert.deepEqual(await summary(session), []);
  await client.updateAccount(session, { location: "1.4.0" });
  const value = {
    MahjongLevel: 42,
    InfinityLevels: { LevelProgress: 5, GroupIndex: 1 },
    RoadmapPersistent: { StageStatus: { "stage-1": 2, "stage-2": 1, "stage-3": 0 } },
    Quest: {
      QuestProgresses: {
        "stage-2": { id: "stage-2", repairs: [{ id: "r1", status: 2 }, { id: "r2", status: 2 }, { id: "r3", status: 0 }] },
      },
    },
  };
  const ack = (await client.writeStorageObjects(session, [{ ...progress, value }])).acks[0];
  await client.writeStorageObjects(session, [{ ...service, value: { ForceLoad: true } }]);
  const entries = await summary(session);
  const main = entries.find((e) => e.collection === "MainProgress");
  assert.equal(main.version, ack.version);
  assert.deepEqual(JSON.parse(main.value), { MahjongLevel: 47, GameVersion: "1.4.0", ActiveStageId: "stage-2", LastRepairId: "r2" });
  assert.deepEqual(JSON.parse(entries.find((e) => e.collection === "ServiceConfigCollection").value), { ForceLoad: true });

  // No repair complete: the stage's first repair.
  await client.writeStorageObjects(session, [{ ...progress, value: { Quest: { QuestProgresses: { "stage-2": { repairs: [{ id: "r1", status: "Incomplete" }] } } } } }]);
  assert.equal(JSON.parse((await summary(session)).find((e) => e.collection === "MainProgress").value).LastRepairId, "r1");
});

test("a payload naming another user reads and changes only the caller's own data", async () => {
  const victim = await client.authenticateDevice(deviceId(), true);
  const intruder = await client.authenticateDevice(deviceId(), true);
  await client.writeStorageObjects(victim, [{ ...progress, value: { Coins: 500, MahjongLevel: 80 } }]);
  const before = await readProgress(victim);

  const named = (id) => ({ ...id, user_id: victim.user_id, UserId: victim.user_id, Collection: "MainProgress", Key: "PlayerProgress" });
  assert.deepEqual(await summary(intruder, { object_ids: [named(progress)] }), []);
  await client.rpc(intruder, "log_active_days", { activeDays: 3, user_id: victim.user_id });
  await client.rpc(intruder, "send_player_connected_notification", named(progress));
  await client.rpc(intruder, "delete_account", named(progress));

  // The intruder's token outlives its account, which is gone.
  assert.equal(await codeOf(client.getAccount(intruder)), 5);
  const after = await readProgress(victim);
  assert.deepEqual(after, before);
  const days = await client.readStorageObjects(victim, { object_ids: [{ collection: "ActiveDays", key: "Count", user_id: victim.user_id }] });
  assert.equal(days.objects.length, 0);
});

test("deleting the account removes it with its data, and its sessions end", async () => {
  const id = deviceId();
  const session = await client.authenticateDevice(id, true);
  await client.writeStorageObjects(session, [{ ...progress, value: { Coins: 1 } }]);
  const answer = await client.rpc(session, "delete_account", {});
  assert.deepEqual(answer.payload, { deleted: true });
  // The token outlives the account, as on a cluster, but finds no account and writes nothing.
  assert.equal(await codeOf(client.getAccount(session)), 5);
  assert.equal(await codeOf(client.sessionRefresh(session)), 5);
  assert.equal(await codeOf(client.writeStorageObjects(session, [{ ...progress, value: { Coins: 2 } }])), 13);
  const again = await client.authenticateDevice(id, true);
  assert.equal(again.created, true);
  assert.equal(await readProgress(again), undefined);
});

test("active days add up on the server, which the game may not overwrite", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  assert.deepEqual((await client.rpc(session, "log_active_days", { activeDays: 1 })).payload, { total: 1 });
  assert.deepEqual((await client.rpc(session, "log_active_days", { activeDays: 4 })).payload, { total: 5 });
  for (const bad of [{ activeDays: 0 }, { activeDays: "3" }, { activeDays: 2.5 }, {}])
    assert.equal(await codeOf(client.rpc(session, "log_active_days", bad)), 3);
  assert.equal(await codeOf(client.writeStorageObjects(session, [{ collection: "ActiveDays", key: "Count", value: { total: 999 } }])), 3);
  const stored = await client.readStorageObjects(session, { object_ids: [{ collection: "ActiveDays", key: "Count", user_id: session.user_id }] });
  assert.equal(stored.objects[0].value.total, 5);
});

test("a save's JSON that the server cannot read back is refused with the fault it holds", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  const nested = (levels) => `${"[".repeat(levels)}${"]".repeat(levels)}`;
  const cases = [
    [progress, '{"Coins":6,"MahjongLevel":1e400}', /^The save's MahjongLevel holds .*beyond a double's range\.$/],
    [progress, '{"Quest":{"Stage":tru}}', /^The save's Quest holds a bare word, /],
    [progress, '{"Notes":[1,nul]}', /^A member of the save holds a bare word, /],
    [progress, '{"Coins":007}', /^The save's Coins holds a number with a leading zero, /],
    [progress, '{"Notes":{"a":[1,-01]}}', /^A member of the save holds a number with a leading zero, /],
    [service, '{"ForceLoad":truth}', /^The service flags: their value holds a bare word, /],
  ];
  // Nakama reads JSON to 10,000 levels, the local server to 128.
  if (!onNakama) {
    cases.push([progress, `{"Notes":${nested(129)}}`, /^A member of the save nests deeper than 128 levels, /]);
    cases.push([progress, `{"Quest":{"a":${nested(128)}}}`, /^The save's Quest nests deeper than 128 levels, /]);
  }
  for (const [object, value, reason] of cases) {
    const answer = await server.fetch("/v2/storage", {
      method: "PUT", token: session.token, body: JSON.stringify({ objects: [{ ...object, value }] }),
    });
    assert.equal(answer.status, 400, `${value.slice(0, 60)}: ${answer.text}`);
    assert.match(answer.json.message, reason, value.slice(0, 60));
  }
  // Nesting the local server reads is taken.
  const fine = await server.fetch("/v2/storage", {
    method: "PUT", token: session.token, body: JSON.stringify({ objects: [{ ...progress, value: `{"Notes":${nested(100)}}` }] }),
  });
  assert.equal(fine.status, 200, fine.text);
});

test("an unknown procedure answers not found", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  assert.equal(await codeOf(client.rpc(session, "no_such_procedure", {})), 5);
});

test("the module refuses bad input with code 3 and a one-line reason, and changes nothing", async () => {
  const session = await client.authenticateDevice(deviceId(), true);
  await client.writeStorageObjects(session, [{ ...progress, value: { Coins: 7, MahjongLevel: 25 } }]);
  const stored = await readProgress(session);
  const deep = `{"a":${"[".repeat(100000)}${"]".repeat(100000)}}`;
  const texts = [
    ["a bad escape in a member name", '{"a\\x":1}'],
    ["a short \\u escape in a member name", '{"\\u12":1}'],
    ["a trailing comma", '{"a":1,}'],
    ["a comment", '{"a":1 /* c */}'],
    ["broken JSON", "{x"],
    ["a lone surrogate", '{"a":"\\ud800"}'],
    ["a lone surrogate in a member name", '{"\\udc00x":1}'],
    ["\\u0000", '{"a":"b\\u0000"}'],
    ["100,000 levels of nesting", deep],
    ["a member name that is not text", "{1:2}"],
  ];
  const save = (value, collection = progress.collection, key = progress.key) => ({
    path: "/v2/storage", method: "PUT", token: session.token, body: JSON.stringify({ objects: [{ collection, key, value }] }),
  });
  const rpc = (id, body) => ({ path: `/v2/rpc/${id}`, method: "POST", token: session.token, body });
  const procedures = ["read_storage_info_objects", "log_active_days", "send_player_connected_notification", "delete_account"];
  const cases = [];
  for (const [name, text] of texts) {
    cases.push([`a partial save with ${name}`, save(text)]);
    cases.push([`another object with ${name}`, save(text, "Notes", "n")]);
    for (const id of procedures) cases.push([`${id} with ${name}`, rpc(id, JSON.stringify(text))]);
  }
  // What only the save must not hold: no device could restore it, or the server could not read it back.
  for (const [name, text] of [
    ["a second object after the first", '{"Coins":6}{"MahjongLevel":99}'],
    ["text after the object", '{"Coins":6} x'],
    ["a number beyond a double's range", '{"Coins":6,"MahjongLevel":1e400}'],
    ["such a number in a member of no record", '{"Coins":6,"Notes":[1,-1e400]}'],
    ["the level as text", '{"MahjongLevel":"26"}'],
    ["a level below 0", '{"MahjongLevel":-5}'],
    ["the level as a list", '{"MahjongLevel":[26]}'],
    ["a level of 40 digits", '{"MahjongLevel":1234567890123456789012345678901234567890}'],
    ["coins with a fraction", '{"Coins":6.5}'],
    ["coins past what a count holds", '{"Coins":2147483648}'],
    ["coins as an object", '{"Coins":{"Count":6}}'],
    ["the endless levels as text", '{"InfinityLevels":"5"}'],
    ["the roadmap as a list", '{"RoadmapPersistent":[{"StageStatus":{}}]}'],
    ["the roadmap as an empty list", '{"RoadmapPersistent":[]}'],
    ["the quests as false", '{"Quest":false}'],
    ["the chapter as a number", '{"Chapter":2}'],
    ["the popups shown as an object", '{"OneTimePopups":{"intro":true}}'],
    ["the scenes as a list", '{"TellAgainData":[1]}'],
  ])
    cases.push([`a partial save with ${name}`, save(text)]);
  cases.push(["service flags that the server could not read back", save('{"ForceLoad":1e400}', service.collection, service.key)]);
  cases.push(["a partial save of no text", save("")]);
  cases.push(["a key holding \\u0000", save("{}", "Notes", "n\u0000")]);
  for (const id of procedures) cases.push([`${id} with an empty body`, rpc(id, "")]);
  for (const [name, request] of cases) {
    const answer = await server.fetch(request.path, request);
    assert.equal(answer.status, 400, `${name}: ${answer.text}`);
    assert.equal(answer.json?.code, 3, name);
    assert.match(answer.json.message, /^[^\n]+$/, name);
  }
  assert.deepEqual(await readProgress(session), stored);
  assert.equal((await client.getAccount(session)).user.id, session.user_id);

  // A body of just the largest size is taken, by the hook and by a procedure.
  const padded = (shell, bytes) => shell("x".repeat(bytes - shell("").length));
  const full = padded((pad) => save(JSON.stringify({ Coins: 8, Pad: pad })).body, 256 * 1024);
  assert.equal((await server.fetch("/v2/storage", { ...save(""), body: full })).status, 200);
  assert.equal((await readProgress(session)).value.Coins, 8);
  const days = padded((pad) => JSON.stringify(JSON.stringify({ activeDays: 1, pad })), 256 * 1024);
  assert.deepEqual(JSON.parse((await server.fetch("/v2/rpc/log_active_days", rpc("log_active_days", days))).json.payload), { total: 1 });

  // No refusal left a trace of the module's stack behind it.
  await new Promise((resolve) => setTimeout(resolve, 200));
  const log = onNakama ? readFileSync(join(server.data, "nakama.log"), "utf8") : server.log.join("\n");
  assert.doesNotMatch(log, /stack traceback/);
});
