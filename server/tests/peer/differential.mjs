// One script of calls against a real Nakama and pelagrin-server side by side: each case must see the same statuses,
// error codes and JSON on both. What differs only in ids, tokens, times, versions and the wording of messages is
// the same. Prints each case that differs with both answers, and fails if any does, but for the differences that
// `listed` names (docs/server.md lists them, with why); a listed difference that is gone fails too.
//   NAKAMA=… PELAGRIN_SERVER=build/dev/bin/pelagrin-server node server/tests/peer/differential.mjs [NAME-PART]
import assert from "node:assert/strict";
import { WebSocket } from "ws";
import { HTTP_KEY, Server, deviceId } from "./harness.mjs";

const progress = { collection: "MainProgress", key: "PlayerProgress" };
const nested = (levels) => "[".repeat(levels) + "]".repeat(levels);

/// The differences that a client of the game cannot feel, by case and observation, as docs/server.md lists them.
/// Messages are worded differently everywhere, and the game reads none, so `normal` leaves them out.
const listed = {
  "stored values that a strict reader refuses or a database cannot hold": {
    "200 levels": "JSON is read to 128 levels locally, to 10,000 on Nakama",
    "1e400": "numbers beyond a double's range are refused locally",
  },
  "request bodies that a strict reader refuses": {
    "200 levels": "JSON is read to 128 levels locally, to 10,000 on Nakama",
  },
  "what the game never asks of a server": {
    email: "the local server has no e-mail sign-in: its path is unknown there (404, code 5)",
    chat: "the local server has no chat: a socket message of a kind it does not know ends the socket",
  },
};
const basic = (key = "defaultkey") => ({ Authorization: `Basic ${Buffer.from(`${key}:`).toString("base64")}` });

/// What a client reads of an answer, without what differs from call to call.
function normal(value, key = "") {
  if (Array.isArray(value)) return value.map((item) => normal(item));
  if (value && typeof value === "object") {
    const out = {};
    for (const name of Object.keys(value).sort()) {
      // Messages are worded differently; an error's code stays.
      if ((name === "message" || name === "error") && typeof value[name] === "string") continue;
      out[name] = normal(value[name], name);
    }
    return out;
  }
  if (typeof value !== "string") return value;
  // A value, content or payload is JSON in a string, which the client parses.
  if (["value", "content", "payload"].includes(key) && /^[[{]/.test(value)) {
    try {
      return normal(JSON.parse(value));
    } catch {
      return value;
    }
  }
  if (["version", "username", "cursor", "cacheable_cursor", "id", "user_id", "sender_id", "custom_id"].includes(key) && value !== "")
    return `<${key}>`;
  if (/^eyJ[\w-]*\.[\w-]*\.[\w-]*$/.test(value)) return "<jwt>";
  if (/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/.test(value)) return "<uuid>";
  if (/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d/.test(value)) return "<time>";
  return value;
}

/// One server as the cases see it.
class Side {
  constructor(server) {
    this.server = server;
  }

  async call(path, { method = "GET", body, token, headers = {} } = {}) {
    const all = { ...headers };
    if (token) all.Authorization = `Bearer ${token}`;
    const text = typeof body === "string" || body === undefined || Buffer.isBuffer(body) ? body : JSON.stringify(body);
    const response = await fetch(this.server.base + path, { method, body: text, headers: all });
    const raw = await response.text();
    let json;
    try {
      json = JSON.parse(raw);
    } catch {
      json = raw === "" ? "" : `<not JSON: ${raw.slice(0, 60)}>`;
    }
    return { status: response.status, json };
  }

  /// What a client reads: the status and the JSON, without its varying parts.
  async seen(path, options) {
    const answer = await this.call(path, options);
    return { status: answer.status, body: normal(answer.json) };
  }

  async device(id = deviceId(), query = "") {
    const answer = await this.call(`/v2/account/authenticate/device?create=true${query}`, {
      method: "POST",
      headers: basic(),
      body: { id },
    });
    assert.equal(answer.status, 200, JSON.stringify(answer.json));
    const session = answer.json;
    session.user_id = JSON.parse(Buffer.from(session.token.split(".")[1], "base64url")).uid;
    session.device = id;
    return session;
  }

  refresh(session) {
    return this.call("/v2/account/session/refresh", { method: "POST", headers: basic(), body: { token: session.refresh_token } });
  }

  account(session) {
    return this.seen("/v2/account", { token: session.token });
  }

  write(session, objects) {
    return this.call("/v2/storage", { method: "PUT", token: session.token, body: { objects } });
  }

  read(session, ids) {
    return this.call("/v2/storage", { method: "POST", token: session.token, body: { object_ids: ids } });
  }

  rpc(session, id, payload, query = "") {
    return this.seen(`/v2/rpc/${id}${query}`, { method: "POST", token: session.token, body: JSON.stringify(JSON.stringify(payload)) });
  }

  support(request) {
    return this.server.support("support_notify", request);
  }

  /// Opens the socket, sends each message, and gives what came back until it closed or went quiet.
  socketExchange(session, messages) {
    return new Promise((resolve) => {
      const socket = new WebSocket(`ws://127.0.0.1:${this.server.port}/ws?token=${session.token}&format=json`);
      const got = [];
      let timer;
      const finish = (closed, code) => {
        clearTimeout(timer);
        socket.removeAllListeners();
        socket.on("error", () => {});
        if (!closed) socket.close();
        resolve(closed ? { got, closed, code } : { got, closed });
      };
      socket.on("error", () => {});
      socket.on("open", () => {
        for (const message of messages) socket.send(typeof message === "string" ? message : JSON.stringify(message));
        timer = setTimeout(() => finish(false), 1500);
      });
      socket.on("message", (data) => {
        let parsed;
        try {
          parsed = JSON.parse(String(data));
        } catch {
          parsed = String(data);
        }
        got.push(normal(parsed));
      });
      socket.on("close", (code) => finish(true, code));
    });
  }

  /// A socket refused before it opens: the status, the kind and the text of the answer.
  socketRefusal(query) {
    return new Promise((resolve) => {
      const socket = new WebSocket(`ws://127.0.0.1:${this.server.port}/ws?${query}`);
      socket.on("unexpected-response", (request, response) => {
        let text = "";
        response.on("data", (data) => (text += data));
        response.on("end", () => resolve({ status: response.statusCode, type: response.headers["content-type"], text }));
      });
      socket.on("open", () => {
        socket.close();
        resolve("opened");
      });
      socket.on("error", () => {});
    });
  }
}

const cases = {
  async "the module runtime's Lua"(s) {
    return s.seen(`/v2/rpc/runtime_rules?http_key=${HTTP_KEY}&unwrap`, { method: "POST", body: "" });
  },

  async "a device signs in, again, and not without create"(s) {
    const id = deviceId();
    const first = await s.seen("/v2/account/authenticate/device?create=true", { method: "POST", headers: basic(), body: { id } });
    const again = await s.seen("/v2/account/authenticate/device?create=false", { method: "POST", headers: basic(), body: { id } });
    const missing = await s.seen("/v2/account/authenticate/device?create=false", { method: "POST", headers: basic(), body: { id: deviceId() } });
    const short = await s.seen("/v2/account/authenticate/device", { method: "POST", headers: basic(), body: { id: "short" } });
    const wrongKey = await s.seen("/v2/account/authenticate/device", { method: "POST", headers: basic("nope"), body: { id } });
    const noKey = await s.seen("/v2/account/authenticate/device", { method: "POST", body: { id } });
    return { first, again, missing, short, wrongKey, noKey };
  },

  async "a taken username"(s) {
    const a = await s.device();
    const name = `name${Date.now()}${Math.floor(Math.random() * 1000)}`;
    const set = await s.seen("/v2/account", { method: "PUT", token: a.token, body: { username: name } });
    const b = await s.device();
    const update = await s.seen("/v2/account", { method: "PUT", token: b.token, body: { username: name } });
    const signIn = await s.seen(`/v2/account/authenticate/device?create=true&username=${name}`, { method: "POST", headers: basic(), body: { id: deviceId() } });
    return { set, update, signIn };
  },

  async "a refresh keeps the refresh token"(s) {
    const session = await s.device();
    // A token names its second of issue, so a second later the session token differs.
    await new Promise((resolve) => setTimeout(resolve, 1100));
    const refreshed = await s.refresh(session);
    return {
      status: refreshed.status,
      sameRefresh: refreshed.json.refresh_token === session.refresh_token,
      newToken: refreshed.json.token !== session.token,
      oldTokenWorks: (await s.account(session)).status,
    };
  },

  async "a logout ends the session and its refresh token, and an older pair"(s) {
    const session = await s.device();
    await new Promise((resolve) => setTimeout(resolve, 1100));
    const newer = (await s.refresh(session)).json;
    const out = await s.seen("/v2/session/logout", { method: "POST", token: newer.token, body: { token: newer.token, refresh_token: newer.refresh_token } });
    return {
      out,
      token: (await s.account(newer)).status,
      refresh: (await s.refresh(newer)).status,
      olderToken: (await s.account(session)).status,
      olderRefresh: (await s.refresh(session)).status,
    };
  },

  async "a logout with an empty body ends every session of the user"(s) {
    const one = await s.device();
    await new Promise((resolve) => setTimeout(resolve, 1100));
    const two = (await s.call("/v2/account/authenticate/device", { method: "POST", headers: basic(), body: { id: one.device } })).json;
    const out = await s.seen("/v2/session/logout", { method: "POST", token: one.token, body: {} });
    return {
      out,
      token: (await s.account(one)).status,
      refresh: (await s.refresh(one)).status,
      otherToken: (await s.account(two)).status,
      otherRefresh: (await s.refresh(two)).status,
    };
  },

  async "the account as read and updated"(s) {
    const session = await s.device();
    const fresh = await s.account(session);
    const updated = await s.seen("/v2/account", { method: "PUT", token: session.token, body: { display_name: "Mira", location: "1.2.3", lang_tag: "de", timezone: "Europe/Berlin", avatar_url: "https://example.com/a.png" } });
    const after = await s.account(session);
    const empty = await s.seen("/v2/account", { method: "PUT", token: session.token, body: {} });
    const nulls = await s.seen("/v2/account", { method: "PUT", token: session.token, body: { display_name: null } });
    const blank = await s.seen("/v2/account", { method: "PUT", token: session.token, body: { display_name: "" } });
    const afterBlank = await s.account(session);
    return { fresh, updated, after, empty, nulls, blank, afterBlank };
  },

  async "over-long account fields are refused, not cut"(s) {
    const session = await s.device();
    const results = {};
    for (const [field, value] of [
      ["display_name", "d".repeat(256)],
      ["display_name", "d".repeat(255)],
      ["lang_tag", "l".repeat(19)],
      ["lang_tag", "l".repeat(18)],
      ["location", "x".repeat(256)],
      ["timezone", "t".repeat(256)],
      ["avatar_url", "a".repeat(513)],
      ["username", "u".repeat(129)],
      ["username", "bad name"],
    ])
      results[`${field} ${value.length}`] = await s.seen("/v2/account", { method: "PUT", token: session.token, body: { [field]: value } });
    results.after = await s.account(session);
    return results;
  },

  async "storage writes, reads and deletes"(s) {
    const session = await s.device();
    const none = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [] } });
    const noList = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: {} });
    const written = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "Saves", key: "a", value: '{"n": 1}' }] } });
    const read = await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: [{ collection: "Saves", key: "a", user_id: session.user_id }, { collection: "Saves", key: "missing", user_id: session.user_id }] } });
    const readNoOwner = await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: [{ collection: "Saves", key: "a" }] } });
    const readEmpty = await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: [] } });
    const badUser = await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: [{ collection: "Saves", key: "a", user_id: "nobody" }] } });
    const deleteMissing = await s.seen("/v2/storage/delete", { method: "PUT", token: session.token, body: { object_ids: [{ collection: "Saves", key: "missing" }] } });
    const deleteNone = await s.seen("/v2/storage/delete", { method: "PUT", token: session.token, body: { object_ids: [] } });
    const deleted = await s.seen("/v2/storage/delete", { method: "PUT", token: session.token, body: { object_ids: [{ collection: "Saves", key: "a" }] } });
    const versions = {};
    for (const [name, value, version] of [["new *", '{"n":1}', "*"], ["* again", '{"n":2}', "*"], ["wrong", '{"n":3}', "abc"], ["empty", '{"n":4}', ""]])
      versions[name] = (await s.write(session, [{ collection: "V", key: "k", value, version }])).status;
    const shapes = {};
    for (const [name, value] of [["array", "[1]"], ["string", '"x"'], ["number", "5"], ["no JSON", "{x"], ["empty", ""], ["null", "null"]])
      shapes[name] = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "Shapes", key: name, value }] } });
    const emptyKey = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "Saves", key: "", value: "{}" }] } });
    const emptyCollection = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "", key: "k", value: "{}" }] } });
    const permission = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "P", key: "k", value: "{}", permission_read: 3 }] } });
    const permissionWrite = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "P", key: "k", value: "{}", permission_write: 2 }] } });
    return { none, noList, written, read, readNoOwner, readEmpty, badUser, deleteMissing, deleteNone, deleted, versions, shapes, emptyKey, emptyCollection, permission, permissionWrite };
  },

  async "a listed collection, by the owner and by another player"(s) {
    const owner = await s.device();
    const other = await s.device();
    await s.write(owner, [
      { collection: "Notes", key: "a", value: '{"v":1}', permission_read: 2 },
      { collection: "Notes", key: "b", value: '{"v":2}', permission_read: 1 },
      { collection: "Notes", key: "c", value: '{"v":3}', permission_read: 2, permission_write: 0 },
    ]);
    const page = await s.call(`/v2/storage/Notes?user_id=${owner.user_id}&limit=2`, { token: owner.token });
    const next = page.json.cursor
      ? await s.seen(`/v2/storage/Notes?user_id=${owner.user_id}&limit=2&cursor=${encodeURIComponent(page.json.cursor)}`, { token: owner.token })
      : "no cursor";
    return {
      page: { status: page.status, body: normal(page.json) },
      next,
      byPath: await s.seen(`/v2/storage/Notes/${owner.user_id}?limit=10`, { token: owner.token }),
      other: await s.seen(`/v2/storage/Notes?user_id=${owner.user_id}&limit=10`, { token: other.token }),
      otherRead: await s.seen("/v2/storage", { method: "POST", token: other.token, body: { object_ids: ["a", "b"].map((key) => ({ collection: "Notes", key, user_id: owner.user_id })) } }),
      noLimit: await s.seen(`/v2/storage/Notes?user_id=${owner.user_id}`, { token: owner.token }),
      badLimit: await s.seen(`/v2/storage/Notes?user_id=${owner.user_id}&limit=5000`, { token: owner.token }),
      overWrite0: (await s.write(owner, [{ collection: "Notes", key: "c", value: "{}" }])).status,
    };
  },

  async "a procedure call, wrapped and unwrapped"(s) {
    const session = await s.device();
    const summary = await s.rpc(session, "read_storage_info_objects", { object_ids: [] });
    return {
      summary,
      unwrap: await s.seen("/v2/rpc/read_storage_info_objects?unwrap", { method: "POST", token: session.token, body: "{}" }),
      unwrapEmpty: await s.seen("/v2/rpc/read_storage_info_objects?unwrap", { method: "POST", token: session.token, body: "" }),
      empty: await s.seen("/v2/rpc/read_storage_info_objects", { method: "POST", token: session.token, body: "" }),
      notString: await s.seen("/v2/rpc/read_storage_info_objects", { method: "POST", token: session.token, body: "{}" }),
      unknown: await s.rpc(session, "no_such_rpc", {}),
      upperCase: await s.rpc(session, "READ_STORAGE_INFO_OBJECTS", {}),
      get: await s.seen(`/v2/rpc/read_storage_info_objects?payload=${encodeURIComponent('"{}"')}`, { token: session.token }),
      noAuth: await s.seen("/v2/rpc/read_storage_info_objects", { method: "POST", body: '""' }),
      wrongHttpKey: await s.seen("/v2/rpc/read_storage_info_objects?http_key=nope", { method: "POST", body: '""' }),
      asServer: await s.seen(`/v2/rpc/read_storage_info_objects?http_key=${HTTP_KEY}`, { method: "POST", body: '""' }),
      activeDaysBad: await s.rpc(session, "log_active_days", { activeDays: 0 }),
      activeDays: await s.rpc(session, "log_active_days", { activeDays: 2 }),
    };
  },

  async "the module's summary of a save"(s) {
    const session = await s.device();
    await s.seen("/v2/account", { method: "PUT", token: session.token, body: { location: "1.4.0" } });
    const value = {
      MahjongLevel: 21,
      InfinityLevels: { LevelProgress: 2 },
      RoadmapPersistent: { StageStatus: { "stage-1": 2, "stage-2": 1 } },
      Quest: { QuestProgresses: { "stage-2": { repairs: [{ id: "r1", status: 2 }, { id: "r2", status: 0 }] } } },
      Big: 9007199254740993,
      Small: 0.30000000000000004,
      Empty: [],
      EmptyObject: {},
    };
    await s.write(session, [{ ...progress, value: JSON.stringify(value) }]);
    const partial = await s.write(session, [{ ...progress, value: JSON.stringify({ MahjongLevel: 22, Coins: 5 }) }]);
    const read = await s.read(session, [{ ...progress, user_id: session.user_id }]);
    return {
      partial: partial.status,
      stored: normal(JSON.parse(read.json.objects[0].value)),
      summary: await s.rpc(session, "read_storage_info_objects", { object_ids: [progress, { collection: "ServiceConfigCollection", key: "ServiceConfigKey" }].map((id) => ({ ...id, user_id: session.user_id })) }),
    };
  },

  async "the account deleted by the module"(s) {
    const session = await s.device();
    await s.write(session, [{ ...progress, value: '{"Coins": 1}' }]);
    const deleted = await s.rpc(session, "delete_account", {});
    return {
      deleted,
      account: await s.account(session),
      write: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ ...progress, value: "{}" }] } }),
      read: await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: [{ ...progress, user_id: session.user_id }] } }),
      rpc: await s.rpc(session, "read_storage_info_objects", {}),
      refresh: (await s.refresh(session)).status,
      again: (await s.call("/v2/account/authenticate/device?create=false", { method: "POST", headers: basic(), body: { id: session.device } })).status,
    };
  },

  async "notifications from the support team"(s) {
    const session = await s.device();
    await s.support({ user_id: session.user_id, subject: "Compensation", content: { coins: 5 }, code: 1 });
    await s.support({ user_id: session.user_id, subject: "Deleted", content: {}, code: 2 });
    const list = await s.call("/v2/notification?limit=10", { token: session.token });
    const ids = list.json.notifications.map((n) => n.id);
    const del = await s.seen(`/v2/notification?ids=${ids[0]}`, { method: "DELETE", token: session.token });
    return {
      list: { status: list.status, body: normal(list.json) },
      del,
      after: await s.seen("/v2/notification?limit=10", { token: session.token }),
      noLimit: await s.seen("/v2/notification", { token: session.token }),
      fromPlayer: await s.seen("/v2/rpc/support_notify", { method: "POST", token: session.token, body: JSON.stringify(JSON.stringify({ user_id: session.user_id, subject: "x", code: 1 })) }),
    };
  },

  async "events"(s) {
    const session = await s.device();
    return {
      named: await s.seen("/v2/event", { method: "POST", token: session.token, body: { name: "level_started", properties: { level: "3" } } }),
      unnamed: await s.seen("/v2/event", { method: "POST", token: session.token, body: { name: "" } }),
      none: await s.seen("/v2/event", { method: "POST", token: session.token, body: {} }),
    };
  },

  async "request bodies at and over the size limit"(s) {
    const session = await s.device();
    const padded = (bytes) => {
      const shell = JSON.stringify({ objects: [{ collection: "Big", key: "k", value: JSON.stringify({ pad: "" }) }] });
      return JSON.stringify({ objects: [{ collection: "Big", key: "k", value: JSON.stringify({ pad: "x".repeat(bytes - shell.length) }) }] });
    };
    return {
      under: (await s.call("/v2/storage", { method: "PUT", token: session.token, body: padded(256 * 1024 - 100) })).status,
      over: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: padded(256 * 1024 + 100) }),
    };
  },

  async "bad requests"(s) {
    const session = await s.device();
    return {
      unknownPath: await s.seen("/v2/nothing/here", { token: session.token }),
      malformed: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: '{"objects": [' }),
      wrongType: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: { collection: "a" } } }),
      noToken: await s.seen("/v2/account"),
      forged: await s.seen("/v2/account", { token: session.token.slice(0, -4) + "AAAA" }),
      refreshAsToken: await s.seen("/v2/account", { token: session.refresh_token }),
      emptyRefresh: await s.seen("/v2/account/session/refresh", { method: "POST", headers: basic(), body: {} }),
    };
  },

  async "an open socket when its account logs out of every session, or is deleted"(s) {
    const watch = async (end) => {
      const session = await s.device();
      const socket = new WebSocket(`ws://127.0.0.1:${s.server.port}/ws?token=${session.token}&format=json`);
      socket.on("error", () => {});
      await new Promise((resolve) => socket.once("open", resolve));
      const closed = new Promise((resolve) => socket.once("close", () => resolve(true)));
      await end(session);
      const result = await Promise.race([closed, new Promise((resolve) => setTimeout(() => resolve(false), 1500))]);
      socket.close();
      return result;
    };
    return {
      logout: await watch((session) => s.call("/v2/session/logout", { method: "POST", token: session.token, body: {} })),
      deleted: await watch((session) => s.rpc(session, "delete_account", {})),
      deletedThroughTheApi: await watch((session) => s.call("/v2/account", { method: "DELETE", token: session.token })),
    };
  },

  async "custom identities, links and unlinks"(s) {
    const custom = `custom-${Date.now()}-${Math.floor(Math.random() * 1e6)}`;
    const made = await s.seen("/v2/account/authenticate/custom?create=true", { method: "POST", headers: basic(), body: { id: custom, vars: { platform: "test" } } });
    const short = await s.seen("/v2/account/authenticate/custom", { method: "POST", headers: basic(), body: { id: "abc" } });
    const phone = await s.device();
    const link = await s.seen("/v2/account/link/custom", { method: "POST", token: phone.token, body: { id: `${custom}-2` } });
    const linkTaken = await s.seen("/v2/account/link/custom", { method: "POST", token: phone.token, body: { id: custom } });
    const linkDevice = await s.seen("/v2/account/link/device", { method: "POST", token: phone.token, body: { id: deviceId() } });
    const account = await s.account(phone);
    const unlink = await s.seen("/v2/account/unlink/custom", { method: "POST", token: phone.token, body: { id: `${custom}-2` } });
    const unlinkMissing = await s.seen("/v2/account/unlink/custom", { method: "POST", token: phone.token, body: { id: "never-linked" } });
    const lone = await s.device();
    const unlinkLast = await s.seen("/v2/account/unlink/device", { method: "POST", token: lone.token, body: { id: lone.device } });
    return { made, short, link, linkTaken, linkDevice, account, unlink, unlinkMissing, unlinkLast };
  },

  async "session variables and the token's payload"(s) {
    const answer = await s.call("/v2/account/authenticate/device?create=true", { method: "POST", headers: basic(), body: { id: deviceId(), vars: { a: "1", b: "two" } } });
    const claims = JSON.parse(Buffer.from(answer.json.token.split(".")[1], "base64url"));
    const refreshed = await s.call("/v2/account/session/refresh", { method: "POST", headers: basic(), body: { token: answer.json.refresh_token, vars: { c: "3" } } });
    const again = JSON.parse(Buffer.from(refreshed.json.token.split(".")[1], "base64url"));
    const badVars = await s.seen("/v2/account/authenticate/device?create=true", { method: "POST", headers: basic(), body: { id: deviceId(), vars: { a: 1 } } });
    return { vrs: claims.vrs, refreshedVrs: again.vrs, kinds: [typeof claims.uid, typeof claims.usn, typeof claims.exp], badVars };
  },

  async "notification pages and deletions"(s) {
    const session = await s.device();
    for (let i = 0; i < 3; i++) await s.support({ user_id: session.user_id, subject: `n${i}`, content: { i }, code: 1 });
    const first = await s.call("/v2/notification?limit=2", { token: session.token });
    const rest = await s.seen(`/v2/notification?limit=2&cacheable_cursor=${encodeURIComponent(first.json.cacheable_cursor)}`, { token: session.token });
    return {
      first: { status: first.status, body: normal(first.json) },
      rest,
      badId: await s.seen("/v2/notification?ids=nonsense", { method: "DELETE", token: session.token }),
      unknownId: await s.seen("/v2/notification?ids=00000000-0000-4000-8000-000000000001", { method: "DELETE", token: session.token }),
      none: await s.seen("/v2/notification", { method: "DELETE", token: session.token }),
      badLimit: await s.seen("/v2/notification?limit=1000", { token: session.token }),
      badCursor: await s.seen("/v2/notification?limit=10&cacheable_cursor=zzzz", { token: session.token }),
      notPersistent: await s.support({ user_id: session.user_id, subject: "gone", content: {}, code: 6, persistent: false }).then(() => "sent"),
      after: await s.seen("/v2/notification?limit=10", { token: session.token }),
    };
  },

  async "storage of the system and of private objects"(s) {
    const session = await s.device();
    const own = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "Private", key: "k", value: '{"a":1}', permission_read: 0, permission_write: 0 }] } });
    return {
      own,
      readOwn: await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: [{ collection: "Private", key: "k", user_id: session.user_id }] } }),
      overwrite: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "Private", key: "k", value: '{"a":2}' }] } }),
      remove: await s.seen("/v2/storage/delete", { method: "PUT", token: session.token, body: { object_ids: [{ collection: "Private", key: "k" }] } }),
      listAll: await s.seen("/v2/storage/Private?limit=10", { token: session.token }),
      longKey: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "C", key: "k".repeat(129), value: "{}" }] } }),
      longCollection: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "c".repeat(129), key: "k", value: "{}" }] } }),
      readLongKey: await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: [{ collection: "C", key: "k".repeat(129), user_id: session.user_id }] } }),
      deleteLongKey: await s.seen("/v2/storage/delete", { method: "PUT", token: session.token, body: { object_ids: [{ collection: "C", key: "k".repeat(129) }] } }),
      listLongCollection: await s.seen(`/v2/storage/${"c".repeat(129)}?limit=10`, { token: session.token }),
      badVersionType: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "C", key: "k", value: "{}", version: 5 }] } }),
    };
  },

  async "the realtime socket"(s) {
    const session = await s.device();
    return {
      rpc: await s.socketExchange(session, [{ cid: "1", rpc: { id: "send_player_connected_notification", payload: "{}" } }]),
      unknownRpc: await s.socketExchange(session, [{ cid: "2", rpc: { id: "no_such_rpc", payload: "{}" } }]),
      ping: await s.socketExchange(session, [{ cid: "3", ping: {} }]),
      malformed: await s.socketExchange(session, ["{not json"]),
      large: await s.socketExchange(session, [{ cid: "5", rpc: { id: "read_storage_info_objects", payload: JSON.stringify({ pad: "x".repeat(5000) }) } }]),
      unknown: await s.socketExchange(session, [{ cid: "4", nothing: {} }]),
      notObject: await s.socketExchange(session, ["[1]"]),
      trailingComma: await s.socketExchange(session, ['{"cid":"6","ping":{},}']),
      badToken: await s.socketRefusal("token=nonsense&format=json"),
      noToken: await s.socketRefusal("format=json"),
    };
  },

  async "stored values that a strict reader refuses or a database cannot hold"(s) {
    const session = await s.device();
    const results = {};
    for (const [name, value] of [
      ["trailing comma", '{"a":1,}'],
      ["comment", '{"a":1 /* c */}'],
      ["lone surrogate", '{"a":"\\ud800"}'],
      ["lone low surrogate", '{"a":"\\udc00\\ud800"}'],
      ["\\u0000", '{"a":"\\u0000"}'],
      ["pair", '{"a":"\\ud83d\\ude00"}'],
      ["escaped backslash", '{"a":"\\\\u0000"}'],
      ["control character", '{"a":"\u0001"}'],
      ["200 levels", `{"a":${nested(199)}}`],
      ["1e400", '{"a":1e400}'],
    ])
      results[name] = await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ collection: "Strict", key: name, value }] } });
    results.read = await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: ["pair", "escaped backslash"].map((key) => ({ collection: "Strict", key, user_id: session.user_id })) } });
    return results;
  },

  async "request bodies that a strict reader refuses"(s) {
    const session = await s.device();
    const put = (body) => s.seen("/v2/storage", { method: "PUT", token: session.token, body });
    const raw = (bytes) => Buffer.concat([Buffer.from('{"objects":[{"collection":"C","key":"'), Buffer.from(bytes), Buffer.from('","value":"{}"}]}')]);
    return {
      "trailing comma": await put('{"objects":[{"collection":"C","key":"k","value":"{}"},]}'),
      comment: await put('{"objects":[] /* c */}'),
      "lone surrogate": await put('{"objects":[{"collection":"C","key":"\\ud800","value":"{}"}]}'),
      "\\u0000 in a key": await put('{"objects":[{"collection":"C","key":"a\\u0000","value":"{}"}]}'),
      "not UTF-8": await put(raw([0xff, 0xfe])),
      "an encoded surrogate": await put(raw([0xed, 0xa0, 0x80])),
      "200 levels": await put(`{"objects":[],"x":${nested(200)}}`),
    };
  },

  // A cluster's gateway reads a body's first value and leaves whatever follows; a procedure's payload and a socket
  // message must end with their value.
  async "request bodies followed by other text"(s) {
    const session = await s.device();
    const objects = (key) => JSON.stringify({ objects: [{ collection: "After", key, value: JSON.stringify({ key }) }] });
    const put = (body) => s.seen("/v2/storage", { method: "PUT", token: session.token, body });
    const signIn = (id, create, rest = "") =>
      s.seen(`/v2/account/authenticate/device?create=${create}`, { method: "POST", headers: basic(), body: `{"id":"${id}"}${rest}` });
    const [first, second] = [deviceId(), deviceId()];
    const results = {
      word: await put(`${objects("word")} x`),
      twoBodies: await put(objects("first") + objects("second")),
      notUtf8: await put(Buffer.concat([Buffer.from(objects("bytes")), Buffer.from([0xff, 0xfe, 0x00])])),
      unclosed: await put(`${objects("unclosed")} {"objects": [`),
      brokenFirst: await put('{"objects": [},] x'),
      notObjectFirst: await put(`[] ${objects("list")}`),
      signIn: await signIn(first, true, `{"id":"${second}"}`),
      firstAccount: (await signIn(first, false)).status,
      secondAccount: (await signIn(second, false)).status,
      update: await s.seen("/v2/account", { method: "PUT", token: session.token, body: '{"display_name":"First"} {"display_name":"Second"}' }),
      rpc: await s.seen("/v2/rpc/read_storage_info_objects", { method: "POST", token: session.token, body: '"{}" x' }),
      socket: await s.socketExchange(session, ['{"cid":"1","ping":{}} x']),
    };
    const keys = ["word", "first", "second", "bytes", "unclosed", "list"];
    results.stored = await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: keys.map((key) => ({ collection: "After", key, user_id: session.user_id })) } });
    results.account = await s.account(session);
    return results;
  },

  async "the account deleted through the API"(s) {
    const session = await s.device();
    await s.write(session, [{ ...progress, value: '{"Coins": 1}' }]);
    return {
      deleted: await s.seen("/v2/account", { method: "DELETE", token: session.token }),
      account: await s.account(session),
      refresh: await s.seen("/v2/account/session/refresh", { method: "POST", headers: basic(), body: { token: session.refresh_token } }),
      write: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: { objects: [{ ...progress, value: "{}" }] } }),
      rpc: await s.rpc(session, "read_storage_info_objects", {}),
      again: await s.seen("/v2/account", { method: "DELETE", token: session.token }),
      signIn: (await s.call("/v2/account/authenticate/device?create=false", { method: "POST", headers: basic(), body: { id: session.device } })).status,
    };
  },

  async "logouts naming tokens that are not the caller's"(s) {
    const a = await s.device();
    const b = await s.device();
    const out = (body) => s.seen("/v2/session/logout", { method: "POST", token: a.token, body });
    return {
      otherSession: await out({ token: b.token }),
      otherRefresh: await out({ refresh_token: b.refresh_token }),
      garbage: await out({ token: "garbage" }),
      garbageRefresh: await out({ refresh_token: "garbage" }),
      refreshAsSession: await out({ token: a.refresh_token }),
      sessionAsRefresh: await out({ refresh_token: a.token }),
      otherSessionOwnRefresh: await out({ token: b.token, refresh_token: a.refresh_token }),
      ownRefreshAfter: (await s.refresh(a)).status,
      otherAfter: (await s.account(b)).status,
      ownAfter: (await s.account(a)).status,
    };
  },

  async "identities and usernames with spaces, brackets and control characters"(s) {
    const results = {};
    const signIn = (kind, id, query = "") =>
      s.call(`/v2/account/authenticate/${kind}?create=true${query}`, { method: "POST", headers: basic(), body: { id } }).then((answer) => answer.status);
    for (const id of ["device id with space", "device\tid-12345", "device\u007fid-123", "device-\u00fcn\u00efc\u00f6d\u00e9", "device\u00a0id-12345", "a b"])
      results[`device ${JSON.stringify(id)}`] = await signIn("device", id);
    results["custom with a space"] = await signIn("custom", "custom id space");
    const phone = await s.device();
    results.linkSpace = await s.seen("/v2/account/link/device", { method: "POST", token: phone.token, body: { id: "device id with space" } });
    results.unlinkSpace = await s.seen("/v2/account/unlink/device", { method: "POST", token: phone.token, body: { id: "device id with space" } });
    const unique = () => `${Date.now()}${Math.floor(Math.random() * 1e6)}`;
    for (const name of ["a b", "b[]", "[]x", "a[b]", "a]", "a\u007f", "a\tb", "a\u0085b"]) {
      results[`sign-in as ${JSON.stringify(name)}`] = await signIn("device", deviceId(), `&username=${encodeURIComponent(name + unique())}`);
      results[`rename to ${JSON.stringify(name)}`] = (await s.seen("/v2/account", { method: "PUT", token: phone.token, body: { username: name + unique() } })).status;
    }
    return results;
  },

  async "fields given as {value: …}"(s) {
    const session = await s.device();
    const object = (extra) => ({ objects: [{ collection: "W", key: "k", value: "{}", ...extra }] });
    return {
      displayName: await s.seen("/v2/account", { method: "PUT", token: session.token, body: { display_name: { value: "Mira" } } }),
      username: await s.seen("/v2/account", { method: "PUT", token: session.token, body: { username: { value: `w${Date.now()}` } } }),
      emptyWrapper: await s.seen("/v2/account", { method: "PUT", token: session.token, body: { display_name: {} } }),
      permissionRead: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: object({ permission_read: { value: 2 } }) }),
      permissionWrite: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: object({ permission_write: { value: 0 } }) }),
      permissionAsText: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: object({ permission_read: "2" }) }),
      permissionFraction: await s.seen("/v2/storage", { method: "PUT", token: session.token, body: '{"objects":[{"collection":"W","key":"k","value":"{}","permission_read":1.5}]}' }),
      after: await s.account(session),
      stored: await s.seen("/v2/storage", { method: "POST", token: session.token, body: { object_ids: [{ collection: "W", key: "k", user_id: session.user_id }] } }),
    };
  },

  async "what the game never asks of a server"(s) {
    const email = await s.call("/v2/account/authenticate/email?create=true", {
      method: "POST",
      headers: basic(),
      body: { email: `${deviceId()}@example.com`, password: "a password of the player's" },
    });
    const session = await s.device();
    const chat = await s.socketExchange(session, [{ cid: "1", channel_join: { target: "lobby", type: 1 } }]);
    return {
      email: { status: email.status, code: email.json?.code, signedIn: typeof email.json?.token === "string" },
      chat: { closed: chat.closed, joined: chat.got.some((message) => message.channel) },
    };
  },

  async "a header block of 64 KiB"(s) {
    const answer = await fetch(`${s.server.base}/v2/account`, { headers: { "X-Padding": "x".repeat(64 * 1024) } });
    return { status: answer.status, type: answer.headers.get("content-type"), text: await answer.text() };
  },
};

const only = process.argv[2];
const [nakama, local] = await Promise.all([Server.start({ kind: "nakama" }), Server.start({ kind: "local" })]);
let differing = 0;
let observations = 0;
let known = 0;
try {
  for (const [name, run] of Object.entries(cases)) {
    if (only && !name.includes(only)) continue;
    const [a, b] = await Promise.all([run(new Side(nakama)), run(new Side(local))]);
    const keys = a && typeof a === "object" ? [...new Set([...Object.keys(a), ...Object.keys(b)])] : [""];
    const seen = (side, key) => JSON.stringify(key === "" ? side : side[key]);
    const faults = [];
    for (const key of keys) {
      observations++;
      const [x, y] = [seen(a, key), seen(b, key)];
      const why = listed[name]?.[key];
      if (why && x !== y) known++;
      else if (why) faults.push(`  ${key} is listed (${why}) but the same on both: ${x}`);
      else if (x !== y) faults.push(`  ${key}\n    nakama: ${x}\n    local:  ${y}`);
    }
    for (const key of Object.keys(listed[name] ?? {}))
      if (!keys.includes(key)) faults.push(`  ${key} is listed but not observed`);
    if (faults.length === 0) {
      console.log(`same: ${name}`);
      continue;
    }
    differing++;
    console.log(`DIFFERENT: ${name}\n${faults.join("\n")}`);
  }
} finally {
  await Promise.all([nakama.stop(), local.stop()]);
}
console.log(`${observations} observations, ${known} of them listed differences`);
console.log(differing ? `${differing} cases differ` : "every case is the same on both servers");
process.exit(differing ? 1 : 0);
