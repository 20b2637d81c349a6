/**
 * The read answers' shapes as the endpoint tables name them: each loaded with its module on the
 * first read that needs it, so that none of them is part of the script before the login screen.
 */
import type { RequestOptions } from "./types";

type Answers = typeof import("./answers");
type ReportAnswers = typeof import("./reportAnswers");

let answers: Promise<Answers> | null = null;
let reportAnswers: Promise<ReportAnswers> | null = null;

/** `{ loadAnswer }` of a shape of `answers.ts`. */
export function answerOf(name: keyof Answers): Pick<RequestOptions, "loadAnswer"> {
  return {
    loadAnswer: async () => {
      answers ??= import("./answers").catch((error: unknown) => {
        answers = null;
        throw error;
      });
      return (await answers)[name];
    },
  };
}

/** `{ loadAnswer }` of a shape of `reportAnswers.ts`. */
export function reportAnswerOf(name: keyof ReportAnswers): Pick<RequestOptions, "loadAnswer"> {
  return {
    loadAnswer: async () => {
      reportAnswers ??= import("./reportAnswers").catch((error: unknown) => {
        reportAnswers = null;
        throw error;
      });
      return (await reportAnswers)[name];
    },
  };
}
